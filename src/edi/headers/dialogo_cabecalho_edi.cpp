/*
 * Holds the pieces from which an EDI header dialog is put together: the partner labels, the free
 * text rows, the window style, the key handling and the closing button. The form's constructor
 * calls the building functions, and its load, deactivate and key events call the others.
 */
#include "edi/headers/dialogo_cabecalho_edi.h"

#include "core/ediv/ediv.h"
#include "platform/forms/control_events.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "records/records_forms.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wd::edi {

QLabel *molduraParceiro(const char *nome, QWidget *pai, Qt::Alignment alinhamento)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(alinhamento);
    l->setMinimumHeight(forms::twipsToPixels(315));
    return l;
}

// The labels take rows 0 and 1 and the free texts rows 2 to 6, so the caller goes on at row 7.
int poeParceiroETextosLivres(QGridLayout &g, QLabel *codigo, QLabel *descricao, QLabel *ean,
                             const std::function<QLineEdit *(const QString &nome, int comprimento)> &novaCaixa)
{
    g.addWidget(codigo, 0, 0, 1, 2);
    g.addWidget(descricao, 0, 2, 1, 3);
    g.addWidget(ean, 1, 0, 1, 2);
    int linha = 2;
    for (int i = 1; i <= 5; ++i) {
        g.addWidget(new QLabel(QStringLiteral("Texto Livre (%1)").arg(i), codigo->parentWidget()), linha, 0);
        g.addWidget(novaCaixa(QStringLiteral("txtTextoLivre%1").arg(i), 70), linha++, 1, 1, 4);
    }
    return linha;
}

void dialogoSemFecho(forms::Form &f)
{
    f.setKeyPreview(true);
    f.setFixedDialogStyle();
    f.setWindowFlags((f.windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
}

void centraComIcone(forms::Form &f)
{
    try {
        f.setIcon(QGuiApplication::windowIcon());
        forms::centreOnScreen(f);
    } catch (...) {
    }
}

void mandaImagemParaTrasSemFalha()
{
    try {
        records::mandaImagemParaTras();
    } catch (...) {
    }
}

// keyAscii goes by reference, so ControlEnter can change the key the form receives; without an
// active control the tag is empty.
void teclaDoControlo(forms::Form &f, int &keyAscii)
{
    QWidget *activo = f.activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

QPushButton *botaoContinuar(forms::Form &f)
{
    auto *b = new QPushButton(QStringLiteral("&Continuar"), &f);
    b->setObjectName(QStringLiteral("cmdContinuar"));
    b->setMinimumWidth(forms::twipsToPixels(1215));
    forms::setTag(b, QStringLiteral("1"));
    // Hiding keeps the form loaded, so its boxes can still be read after a modal show returns;
    // unloading is left to the caller.
    forms::onClick(b, [&f] { f.hide(); });
    return b;
}

} // namespace wd::edi
