#include "fiscal/transport/controlo_adiado.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wd::fiscal {

namespace controlo_adiado_cpp {

QLineEdit *caixaDe(QWidget *w)
{
    if (auto *caixa = qobject_cast<QLineEdit *>(w))
        return caixa;
    auto *lista = qobject_cast<QComboBox *>(w);
    return lista ? lista->lineEdit() : nullptr;
}

} // namespace controlo_adiado_cpp

using namespace controlo_adiado_cpp;

QString ControloAdiado::text() const
{
    if (!m_widget)
        return m_texto;
    if (auto *lista = qobject_cast<QComboBox *>(m_widget))
        return lista->currentText();
    if (auto *caixa = qobject_cast<QLineEdit *>(m_widget))
        return caixa->text();
    if (auto *r = qobject_cast<QLabel *>(m_widget))
        return r->text();
    return {};
}

void ControloAdiado::setText(const QString &texto)
{
    if (!m_widget) {
        m_texto = texto.left(m_comprimento);
        m_cursorNoInicio = false;
        return;
    }
    if (auto *lista = qobject_cast<QComboBox *>(m_widget))
        lista->setEditText(texto);
    else if (auto *caixa = qobject_cast<QLineEdit *>(m_widget))
        caixa->setText(texto);
    else if (auto *r = qobject_cast<QLabel *>(m_widget))
        r->setText(texto);
}

void ControloAdiado::setCursorPosition(int posicao)
{
    if (!m_widget) {
        // Only the beginning is ever asked for before the widget is made.
        m_cursorNoInicio = posicao == 0 || m_texto.isEmpty();
        return;
    }
    if (QLineEdit *caixa = caixaDe(m_widget))
        caixa->setCursorPosition(posicao);
}

int ControloAdiado::currentIndex() const
{
    auto *lista = qobject_cast<QComboBox *>(m_widget);
    return m_widget ? (lista ? lista->currentIndex() : -1) : m_indice;
}

void ControloAdiado::setCurrentIndex(int indice)
{
    if (!m_widget)
        m_indice = indice;
    else if (auto *lista = qobject_cast<QComboBox *>(m_widget))
        lista->setCurrentIndex(indice);
}

bool ControloAdiado::isEnabled() const
{
    return m_widget ? m_widget->isEnabled() : m_activo.value_or(true);
}

void ControloAdiado::setEnabled(bool activo)
{
    if (m_widget)
        m_widget->setEnabled(activo);
    else
        m_activo = activo;
}

void ControloAdiado::setVisible(bool visivel)
{
    if (m_widget)
        m_widget->setVisible(visivel);
    else
        m_visivel = visivel;
}

void ControloAdiado::atribui(QWidget *widget)
{
    m_widget = widget;
    if (auto *lista = qobject_cast<QComboBox *>(widget)) {
        if (lista->isEditable()) {
            lista->setEditText(m_texto);
            if (m_cursorNoInicio)
                lista->lineEdit()->setCursorPosition(0);
        } else {
            lista->setCurrentIndex(m_indice);
        }
    } else if (auto *caixa = qobject_cast<QLineEdit *>(widget)) {
        // A box never written keeps its construction's text and cursor.
        if (!m_texto.isEmpty() || !caixa->text().isEmpty())
            caixa->setText(m_texto);
        if (m_cursorNoInicio)
            caixa->setCursorPosition(0);
    } else if (auto *r = qobject_cast<QLabel *>(widget)) {
        if (!m_texto.isEmpty())
            r->setText(m_texto);
    }
    if (m_activo)
        widget->setEnabled(*m_activo);
    if (m_visivel)
        widget->setVisible(*m_visivel);
}

QLineEdit *ControloAdiado::caixa() const { return qobject_cast<QLineEdit *>(m_widget); }
QLabel *ControloAdiado::rotulo() const { return qobject_cast<QLabel *>(m_widget); }
QComboBox *ControloAdiado::lista() const { return qobject_cast<QComboBox *>(m_widget); }
QPushButton *ControloAdiado::botao() const { return qobject_cast<QPushButton *>(m_widget); }
QGroupBox *ControloAdiado::moldura() const { return qobject_cast<QGroupBox *>(m_widget); }

} // namespace wd::fiscal
