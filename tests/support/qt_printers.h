#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// A failing assertion shows Qt's strings as quoted text, and lists of them as lists of texts,
// rather than as arrays of two-byte characters.
inline void PrintTo(const QString& text, std::ostream* out) { *out << testing::PrintToString(text.toStdString()); }

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *out << (i > 0 ? ", " : "") << testing::PrintToString(texts[i].toStdString());
    *out << '}';
}
