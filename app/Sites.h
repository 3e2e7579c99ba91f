#pragma once

// The web addresses the program shows and opens. They are fictional, under the reserved
// ".example" domain.

#include <QString>

namespace site {

// Where the catalogue data comes from.
inline const QString SourceName = QStringLiteral("МобиГид");
inline const QString SourceAddress = QStringLiteral("www.mobi.example");
inline const QString SourceHomeUrl = QStringLiteral("http://www.mobi.example/");
inline const QString SourceCatalogueUrl = QStringLiteral("http://www.mobi.example/catalog/");

// Where the program's author can be reached and new versions are found.
inline const QString ContactAddress = QStringLiteral("kant.example");
inline const QString ContactUrl = QStringLiteral("http://kant.example/");
inline const QString ContactEmail = QStringLiteral("me@kant.example");

} // namespace site
