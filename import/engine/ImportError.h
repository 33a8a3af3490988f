#pragma once

#include "core/Error.h"

// The one exception class of the import: what a reader, the engine or the
// wizard refuses, in the words of the import's messages (ImportMessages.h).
class ImportError : public Error
{
public:
    explicit ImportError(const QString &text)
        : Error(text)
    {
    }
    explicit ImportError(const TranslatedText &text)
        : Error(text)
    {
    }
};
