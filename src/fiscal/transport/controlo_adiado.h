#pragma once

// A control of a dialog whose widgets are made only when it is shown: what
// its load and its save write to it is kept as values until then, and given
// to the widget when it is made; from then on every call goes to the widget.

#include <QString>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace wd::fiscal {

class ControloAdiado {
public:
    // A box's text is cut to comprimento characters, as its widget cuts it.
    explicit ControloAdiado(int comprimento = 32767) : m_comprimento(comprimento) {}

    // The text of a box, a label or an editable list; a box's cursor goes to
    // its end, as setText leaves it.
    QString text() const;
    void setText(const QString &texto);
    void clear() { setText(QString()); }
    void setCursorPosition(int posicao);
    // The chosen row of a list.
    int currentIndex() const;
    void setCurrentIndex(int indice);
    bool isEnabled() const;
    void setEnabled(bool activo);
    void setVisible(bool visivel);

    // Gives the values kept to the widget made for this control.
    void atribui(QWidget *widget);
    QWidget *widget() const { return m_widget; }
    QLineEdit *caixa() const;
    QLabel *rotulo() const;
    QComboBox *lista() const;
    QPushButton *botao() const;
    QGroupBox *moldura() const;

private:
    QWidget *m_widget = nullptr;
    int m_comprimento;
    QString m_texto;
    bool m_cursorNoInicio = false;
    int m_indice = 0;
    std::optional<bool> m_activo;
    std::optional<bool> m_visivel;
};

} // namespace wd::fiscal
