/*
 * Builds the template's tree and steps its datasets. Children are held by unique_ptr, so a
 * returned reference stays valid while more are added.
 */
#include "report/Template.h"

namespace report {

void UserDataset::first()
{
    // Set before the callback, so OnFirst already sees record 0; next() likewise counts before
    // OnNext.
    m_recordNumber = 0;
    if (OnFirst)
        OnFirst();
}

void UserDataset::next()
{
    ++m_recordNumber;
    if (OnNext)
        OnNext();
}

MemoView &Band::addMemo(QByteArray name, const QRectF &geometry, QByteArray text)
{
    auto memo = std::make_unique<MemoView>(std::move(name), geometry, std::move(text));
    MemoView &added = *memo;
    m_views.push_back(std::move(memo));
    return added;
}

PictureView &Band::addPicture(QByteArray name, const QRectF &geometry)
{
    auto picture = std::make_unique<PictureView>(std::move(name), geometry);
    PictureView &added = *picture;
    m_views.push_back(std::move(picture));
    return added;
}

Band &Page::addBand(BandKind kind, QByteArray name, qreal height)
{
    m_bands.push_back(std::make_unique<Band>(kind, std::move(name), height));
    return *m_bands.back();
}

QSizeF Page::paperSizePoints() const
{
    const QSizeF portrait = paper.size(QPageSize::Point);
    // The paper size is taken upright; A4's 595 by 842 points become 842 by 595 in landscape.
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

} // namespace report
