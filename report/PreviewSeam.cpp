#include "report/PreviewSeam.h"

#include "toolkit/Error.h"

#include <utility>

namespace report {
namespace {

// What shows pages before the program installs its preview window: nothing can be shown.
class MissingPreview final : public PreviewSeam {
public:
    void showModal(PreparedDocument &) override
    {
        throw AppError(QStringLiteral("Окно предварительного просмотра недоступно."));
    }
};

std::unique_ptr<PreviewSeam> &installedSeam()
{
    static std::unique_ptr<PreviewSeam> seam = std::make_unique<MissingPreview>();
    return seam;
}

} // namespace

PreviewSeam &previewSeam()
{
    return *installedSeam();
}

std::unique_ptr<PreviewSeam> setPreviewSeam(std::unique_ptr<PreviewSeam> seam)
{
    if (!seam)
        seam = std::make_unique<MissingPreview>();
    return std::exchange(installedSeam(), std::move(seam));
}

} // namespace report
