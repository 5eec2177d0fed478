// The default parameter dialog of the USB CMOS camera: CCmosParamDlg behind ICmosParamDialog.
#include "cmos/CCmosParamDlg.h"
#include "cmos/CmosParamDialog.h"

namespace cmos {
namespace {

// Keeps the modal dialog object alive after it closes, so the getters can still read its results.
// Run builds a dialog, hands it the input and blocks until it ends. Before the first Run the
// getters answer default values and index -1. Each call of the factory's function yields an
// independent runner.
class CmosParamDlgRunner : public ICmosParamDialog {
public:
    INT_PTR Run(const CmosDialogInput& input, CWnd* pParent) override
    {
        // A second Run discards the previous dialog and its values.
        m_dialog = std::make_unique<CCmosParamDlg>(pParent);
        m_dialog->SetInput(input);
        return m_dialog->DoModal();
    }
    CmosDialogValues GetValues() const override
    {
        return m_dialog ? m_dialog->GetValues() : CmosDialogValues{};
    }
    CmosDialogValues GetOpenValues() const override
    {
        return m_dialog ? m_dialog->GetOpenValues() : CmosDialogValues{};
    }
    int GetChosenParamFileIndex() const override
    {
        return m_dialog ? m_dialog->GetChosenParamFileIndex() : -1;
    }
    int GetParamFileIndex() const override { return m_dialog ? m_dialog->GetParamFileIndex() : -1; }

private:
    std::unique_ptr<CCmosParamDlg> m_dialog;
};

} // namespace

CmosParamDialogFactory DefaultParamDialogFactory()
{
    return [] { return std::unique_ptr<ICmosParamDialog>(std::make_unique<CmosParamDlgRunner>()); };
}

} // namespace cmos
