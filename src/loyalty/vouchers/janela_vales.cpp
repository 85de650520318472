/*
 * Supplies derived dialogs with builders that create a control, name it, place it in twips and,
 * for buttons, boxes and lists, tag it "1". The form events rely on that work: each key press
 * hands the active control's tag to gEDiv().ControlEnter, so a control built without the tag is
 * not treated like the others. Column widening stands apart and belongs after a list is filled,
 * because it measures the texts the list holds at that moment.
 */
#include "loyalty/vouchers/janela_vales.h"

#include "core/ediv/ediv.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"

#include <QFrame>
#include <QGuiApplication>
#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

namespace wd::loyalty::vales {

namespace {
constexpr int kMedidasPorColuna = 40;
}

JanelaVales::JanelaVales(const char *nome) : Form(QString::fromLatin1(nome))
{
    setFixedDialogStyle();
    // Lets the form receive keys typed in its child controls, which onKeyPress depends on.
    setKeyPreview(true);
}

void JanelaVales::onLoad()
{
    setIcon(QGuiApplication::windowIcon());
    forms::centreOnScreen(*this);
}

void JanelaVales::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    // With no active control the call is still made, with an empty tag.
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void JanelaVales::onDeactivate()
{
    // The lookup gives null when that window is not registered, and then nothing is moved.
    if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
        imagem->setZOrder(1);
}

QLabel *JanelaVales::etiqueta(const char *nome, const QString &texto, int left, int top, int width, int height,
                              QWidget *pai)
{
    // The Qt parent owns the new widget, so callers keep the returned pointer without deleting it.
    // The other builders follow the same rule.
    auto *e = new QLabel(texto, pai ? pai : this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    forms::setGeometryTwips(*e, left, top, width, height);
    return e;
}

QLabel *JanelaVales::valor(const char *nome, int left, int top, int width, int height, QWidget *pai)
{
    QLabel *e = etiqueta(nome, QStringLiteral("0.00"), left, top, width, height, pai);
    // Replaces the left alignment that etiqueta has just set, so it must come after that call.
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // No margin inside the frame: a box of one line's height keeps the whole
    // line; the frame's indent keeps the text off its side.
    return e;
}

QPushButton *JanelaVales::botao(const char *nome, const QString &texto, int left, int top, int width, int height,
                                QWidget *pai)
{
    auto *b = new QPushButton(texto, pai ? pai : this);
    b->setObjectName(QString::fromLatin1(nome));
    // An auto-default button would take Enter for itself in a Qt dialog; turned off, Enter stays
    // with onKeyPress.
    b->setAutoDefault(false);
    forms::setTag(b, QStringLiteral("1"));
    forms::setGeometryTwips(*b, left, top, width, height);
    return b;
}

QLineEdit *JanelaVales::caixa(const char *nome, int left, int top, int width, int height, int maximo, QWidget *pai)
{
    auto *t = new QLineEdit(pai ? pai : this);
    t->setObjectName(QString::fromLatin1(nome));
    forms::setTag(t, QStringLiteral("1"));
    // Zero or less leaves QLineEdit's own length limit in place.
    if (maximo > 0)
        t->setMaxLength(maximo);
    forms::setGeometryTwips(*t, left, top, width, height);
    forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    return t;
}

forms::ListView *JanelaVales::lista(const char *nome, int left, int top, int width, int height, QWidget *pai)
{
    auto *l = new forms::ListView(pai ? pai : this);
    l->setObjectName(QString::fromLatin1(nome));
    forms::setTag(l, QStringLiteral("1"));
    l->setMultiSelect(false);
    forms::setGeometryTwips(*l, left, top, width, height);
    return l;
}

void JanelaVales::alargaColunas(forms::ListView &lista)
{
    lista.refresh();
    QHeaderView *cabecalho = lista.horizontalHeader();
    QStyleOptionViewItem opcao;
    opcao.initFrom(&lista);
    const QFontMetrics medida(lista.font());
    const QAbstractItemModel *modelo = lista.model();
    // The grid line takes one pixel of the cell, which the delegate's size hint does not count.
    const int grelha = lista.showGrid() ? 1 : 0;
    for (int c = 0; c < cabecalho->count(); ++c) {
        if (cabecalho->isSectionHidden(c))
            continue;
        // Measured only among the longest texts of the column (shaping every
        // cell of a long list costs more than the list): digits and dates
        // are as wide as their length. The texts are read from the list itself.
        int maisLonga = -1;
        // The first pass finds the greatest text length. cellText counts rows and columns from 1
        // and the model from 0, hence the + 1. With no rows it stays at -1.
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
            maisLonga = std::max(maisLonga, int(lista.cellText(linha + 1, c + 1).size()));
        int linhaMaisLarga = -1, maisLarga = -1, medidas = 0;
        // A text measured once is as wide the next time (a column of one type or user).
        QStringList medidos;
        for (int linha = 0; linha < modelo->rowCount() && medidas < kMedidasPorColuna; ++linha) {
            const QString texto = lista.cellText(linha + 1, c + 1);
            // Two characters of slack are allowed because a slightly shorter text can be wider in
            // a proportional font: with a longest of 12, texts of 10 to 12 are considered and one
            // of 9 is skipped.
            if (texto.size() < maisLonga - 2)
                continue;
            // Counted before the duplicate test, so repeats use up the limit too: 40 rows with the
            // same text cost one measurement and end the scan.
            ++medidas;
            if (medidos.contains(texto))
                continue;
            medidos.append(texto);
            const int largura = medida.horizontalAdvance(texto);
            if (largura > maisLarga) {
                maisLarga = largura;
                linhaMaisLarga = linha;
            }
        }
        // The header sets the minimum, so an empty list still shows its titles whole.
        int precisa = cabecalho->sectionSizeHint(c);
        if (linhaMaisLarga >= 0)
            precisa = std::max(
                precisa, lista.itemDelegate()->sizeHint(opcao, modelo->index(linhaMaisLarga, c)).width() + grelha);
        // Columns only grow; one already wide enough keeps its width.
        if (precisa > cabecalho->sectionSize(c))
            cabecalho->resizeSection(c, precisa);
    }
}

} // namespace wd::loyalty::vales
