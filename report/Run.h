#pragma once

// One run of a template: the bands of every page laid out onto prepared pages.

#include "report/Prepared.h"
#include "report/Template.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

namespace report {

using ValueCallback = std::function<void(const QByteArray &name, QByteArray &value)>;

void runPages(const std::vector<std::unique_ptr<Page>> &pages, const ValueCallback &getValue,
              PreparedDocument &document);

// Where an image scaled to fit the box, keeping its aspect ratio, stands centred in it.
QRectF fittedImageRect(const QSizeF &image, const QRectF &box);

} // namespace report
