#pragma once
// The sync addresses: the candidates the user may sync with (typed, or
// taken from the addresses participants were heard from) and the proven
// list to prune. OK stores both lists as they are now; Cancel stores
// nothing.

#include "core/SyncLists.h"
#include "ui/dialogs/DialogTemplate.h"

#include <QDialog>

class IProfileStore;
class QLineEdit;
class QListWidget;

class CSyncDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSyncDlg(IProfileStore& store, QWidget* parent = nullptr);
    void accept() override;

private:
    void AddTyped();
    void AddProven();
    void DeleteCandidate();
    void DeleteProven();
    void DeleteAllCandidates();
    void ShowCandidates();
    void ShowProven();

    IProfileStore& m_store;
    CDialogBuilder m_builder;
    QLineEdit* m_typed;
    QListWidget* m_provenBox;
    QListWidget* m_candidateBox;
    CProvenList m_proven;
    CCandidateList m_candidates;
};
