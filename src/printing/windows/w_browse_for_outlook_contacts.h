#pragma once

#include "platform/forms/form.h"

#include <memory>

class QFrame;
class QPushButton;

namespace wd::forms {
class ListView;
}
namespace wd::ui {
class CListViewManager;
}

namespace wd::printing {

// "Contactos OutLook": the user ticks e-mail addresses and gets them back
// as one text joined by ", ", for the recipients of a mail. The addresses
// come from the company's customers and suppliers, or from the mail
// client's address book (the vCard source of the configuration file).
class WBrowseForOutLookContacts : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "WBrowseForOutLookContacts";
    WBrowseForOutLookContacts();
    ~WBrowseForOutLookContacts() override;

    // True: customers and suppliers; false: the address book. The ticked
    // addresses in list order joined by ", "; "" when cancelled, or when the
    // address book cannot be read (the window is then not shown).
    QString ShowForm(bool blnTabelaCliFor_);

    forms::ListView *lvwContacts() const { return m_lvwContacts; }
    QPushButton *cmdSelecionar() const { return m_cmdSelecionar; }
    QPushButton *cmdCancelar() const { return m_cmdCancelar; }

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadCustomersAndSuppliers();
    bool loadAddressBook();
    void selecionar();
    void placeControls();

    forms::ListView *m_lvwContacts;
    QFrame *m_fraBotoes;
    QPushButton *m_cmdSelecionar;
    QPushButton *m_cmdCancelar;
    std::unique_ptr<ui::CListViewManager> m_manager;
    bool m_tabelaCliFor = true;
    QString m_result;
};

} // namespace wd::printing
