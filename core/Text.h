#pragma once

#include <QString>
#include <QStringView>

// Blanks and control characters (every character up to 0x20) off both ends:
// how names are shown and how padded texts are read back.
QString trimControls(const QString &text);
// The same as a view into text, for writers that copy it on without a copy.
// Inline: the declaration writes every padded field through it.
inline QStringView trimmedControls(QStringView s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && s[start].unicode() <= 0x20)
        ++start;
    while (end > start && s[end - 1].unicode() <= 0x20)
        --end;
    return s.sliced(start, end - start);
}
