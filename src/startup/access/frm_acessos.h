#pragma once

// The access-rights editor: for one user of the company (every user is
// listed), a tree of the program, each menu form and its "cmd" buttons, a
// tick for each right granted. "&Gravar" writes the ticks as values 1 and 0
// in one transaction and says so. The administrators ("00", "01") have every
// right without rows: theirs are shown ticked and cannot be changed.

#include "platform/db/ado/connection.h"
#include "platform/forms/form.h"
#include "ui/find/find_dialog.h"

#include <QHash>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;

namespace wd::forms {
class TreeView;
}


namespace wd::startup {

class FrmAcessos : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmAcessos";
    FrmAcessos();

    wd::forms::TreeView *TreeView1() const { return m_tree; }
    // Fills the tree for a user from the session's connection.
    void carrega(const QString &utilizador);
    // Writes the ticks; false (with its message) when the write failed and was
    // undone, and false when the user's rights could not be read.
    bool grava();
    // The key of a node (program, form or button), empty for none.
    QString chaveNo(int no) const { return m_chaves.value(no); }
    // "&Procurar Item": the tree's find dialog, on top and modal; then the tree has the focus.
    void procuraItem();
    wd::ui::FindDialog *dialogoProcura() const { return m_procura; }

protected:
    void onLoad() override;

private:
    QComboBox *m_utilizadores = nullptr; // "code - login", the code as the item's data
    QLabel *m_nota = nullptr;
    wd::forms::TreeView *m_tree = nullptr;
    QPushButton *m_gravar = nullptr;
    QPushButton *m_procurar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QPointer<wd::ui::FindDialog> m_procura; // kept with its last search until the editor closes
    QHash<int, QString> m_chaves; // node -> key
    QString m_utilizador;
    bool m_lidos = false; // the user's rows were read: the tree may be saved
};

// Opens the editor; only the reserved administrators may ("Acesso Negado !" otherwise).
bool abreEditorAcessos(const QString &utilizadorSessao);

inline constexpr const char *MensagemAcessosGravados = "Acessos gravados.";
inline constexpr const char *NotaAdministrador = "O administrador tem todos os acessos: não há nada a alterar.";

} // namespace wd::startup
