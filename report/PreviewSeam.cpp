#include "report/PreviewSeam.h"

#include "toolkit/text/Error.h"
#include "toolkit/text/Slot.h"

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

seams::Slot<PreviewSeam, MissingPreview> previewSlot;

} // namespace

PreviewSeam &previewSeam()
{
    return previewSlot.get();
}

PreviewSeam *setPreviewSeam(PreviewSeam *replacement)
{
    return previewSlot.set(replacement);
}

} // namespace report
