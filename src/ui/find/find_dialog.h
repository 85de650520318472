#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace wd::forms { class TreeView; }

namespace wd::ui {

// The find dialog of the access-rights tree: finds the next node whose text
// holds every word of the search text ("+" between words), selects and
// expands it in the tree it was given, and hides itself.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(forms::TreeView &tree, QWidget *parent = nullptr);

    // Kept while the dialog object lives, across a cancel.
    QString gstrTexto;
    long lngPos = 0; // where the next search starts and the last one found

    // Shows the dialog modal (the text box shows gstrTexto).
    void ShowForm();

    // The search itself: from node `start` on; the first node of the tree
    // (with the message) when none matches. Returns the node index.
    int findNode(const QString &text, int start);

    QLineEdit *txtTexto() const { return m_text; }
    QRadioButton *optInicio() const { return m_fromStart; }
    QRadioButton *optApartir() const { return m_fromPosition; }
    QPushButton *cmdProcurar() const { return m_find; }
    QPushButton *cmdProcProx() const { return m_findNext; }
    QPushButton *cmdCancelar() const { return m_cancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(int start);
    void procurar();
    void procurarProximo();
    void cancelar();

    forms::TreeView &m_tree;
    QLineEdit *m_text;
    QRadioButton *m_fromStart;
    QRadioButton *m_fromPosition;
    QPushButton *m_find;
    QPushButton *m_findNext;
    QPushButton *m_cancel;
};

} // namespace wd::ui
