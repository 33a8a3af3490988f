#include "core/Text.h"

QString trimControls(const QString &s)
{
    // A text with nothing to trim is shared, not copied.
    const QStringView trimmed = trimmedControls(s);
    return trimmed.size() == s.size() ? s : trimmed.toString();
}
