#pragma once

// The web addresses the program shows and opens. They are fictional, under the reserved
// ".example" domain.

#include <QString>

namespace site {

// Where the catalogue data comes from.
inline const QString SourceName = QStringLiteral("Мобильный гид");
inline const QString SourceAddress = QStringLiteral("www.mobiguide.example");
inline const QString SourceHomeUrl = QStringLiteral("http://www.mobiguide.example/");
inline const QString SourceCatalogueUrl = QStringLiteral("http://www.mobiguide.example/catalog/");

// Where the program's author can be reached and new versions are found.
inline const QString ContactAddress = QStringLiteral("www.kantelion.example");
inline const QString ContactUrl = QStringLiteral("http://www.kantelion.example/");
inline const QString ContactEmail = QStringLiteral("author@kantelion.example");

} // namespace site
