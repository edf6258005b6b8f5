#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace quillfox {

// The core keeps text as UTF-8 bytes; Qt keeps UTF-16. These are the only two crossings.
inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace quillfox
