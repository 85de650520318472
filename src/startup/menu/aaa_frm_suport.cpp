/*
 * Builds a form that serves as a store of pictures, each held by a label whose object name is the
 * key that picture() searches for. The toolbar icons come from the Qt style, while the
 * cancelled-document stamp is drawn here. instalaRecursosLayouts hands the layout printer a set of
 * callbacks that reach the form through the registry when they run, not when they are installed,
 * so no pointer to the form is kept between uses.
 */
#include "startup/menu/aaa_frm_suport.h"

#include "platform/forms/form_registry.h"
#include "printing/layouts/formulario_recursos.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace wd::startup {

namespace aaa_frm_suport {
namespace {

struct Figura {
    const char *nome;
    QStyle::StandardPixmap icone;
};

// The names become object names, so they must stay unique and match, in case too, what callers
// pass to picture(). A new row here also appears in nomesBotoes.
const Figura figuras[] = {
    {"picAdicionar", QStyle::SP_FileDialogNewFolder}, {"picAlterar", QStyle::SP_FileDialogDetailedView},
    {"picEliminar", QStyle::SP_TrashIcon},            {"picVer", QStyle::SP_FileDialogContentsView},
    {"picPesquisar", QStyle::SP_FileDialogListView},  {"picRefresh", QStyle::SP_BrowserReload},
    {"picFechar", QStyle::SP_DialogCloseButton},      {"picCancelar", QStyle::SP_DialogCancelButton},
    {"picAnalise", QStyle::SP_FileDialogInfoView},    {"picGravar", QStyle::SP_DialogSaveButton},
    {"picOk", QStyle::SP_DialogOkButton},             {"picAgenda", QStyle::SP_FileDialogStart},
    {"picAnterior", QStyle::SP_ArrowLeft},            {"picSeguinte", QStyle::SP_ArrowRight},
    {"picInverter", QStyle::SP_BrowserStop},          {"picImprimir", QStyle::SP_DesktopIcon},
    {"picImportar", QStyle::SP_ArrowDown},            {"picCopiar", QStyle::SP_FileLinkIcon},
    {"picCalcular", QStyle::SP_ComputerIcon},         {"picSelectAll", QStyle::SP_DialogApplyButton},
    {"picFicheiro", QStyle::SP_FileIcon},
};

} // namespace
} // namespace aaa_frm_suport

AAA_frm_Suport::AAA_frm_Suport() : Form(QString::fromLatin1(FormName))
{
    for (const auto &f : aaa_frm_suport::figuras) {
        auto *pic = new QLabel(this);
        pic->setObjectName(QString::fromLatin1(f.nome));
        // The icons come from the application's style, so the QApplication must exist before this
        // form is made.
        pic->setPixmap(QApplication::style()->standardIcon(f.icone).pixmap(16, 16));
        pic->setFixedSize(16, 16);
    }
    auto *anulado = new QLabel(this);
    anulado->setObjectName(QStringLiteral("picAnulado"));
    anulado->setPixmap(desenhaAnulado());
    anulado->setFixedSize(474, 418);
    m_imgImagem = new QLabel(this);
    m_imgImagem->setObjectName(QStringLiteral("imgImagem"));
}

QPixmap AAA_frm_Suport::picture(const QString &nome) const
{
    const auto *pic = findChild<QLabel *>(nome);
    return pic ? pic->pixmap() : QPixmap();
}

QStringList AAA_frm_Suport::nomesBotoes()
{
    QStringList nomes;
    for (const auto &f : aaa_frm_suport::figuras)
        nomes << QString::fromLatin1(f.nome);
    return nomes;
}

QPixmap AAA_frm_Suport::desenhaAnulado()
{
    QPixmap p(474, 418);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor vermelhoClaro(255, 120, 120);
    // From the lower left to the upper right, between two parallel lines.
    const double angulo = -std::atan2(418.0, 474.0) * 180.0 / M_PI;
    // The origin moves to the middle of the 474 x 418 picture (237, 209), so the lines and the
    // text below are placed around 0,0. The angle is about -41.4 degrees; it is negative because y
    // grows downwards, which makes the text climb to the right.
    g.translate(237, 209);
    g.rotate(angulo);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(44);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QPen(vermelhoClaro, 4));
    g.drawLine(-300, -40, 300, -40);
    g.drawLine(-300, 40, 300, 40);
    g.drawText(QRect(-300, -36, 600, 72), Qt::AlignCenter, QStringLiteral("DOCUMENTO ANULADO"));
    return p;
}

// At 96 pixels an inch a pixel is 15 twips, so the 474 x 418 picture takes 7110 x 6270; the box is
// 60 twips larger each way.
QSizeF AAA_frm_Suport::caixaAnuladoTwips() { return QSizeF(7170, 6330); }

void instalaRecursosLayouts()
{
    printing::FormularioRecursos recursos;
    recursos.picAnulado = [] {
        // A screen picture: 96 pixels an inch, as the form shows it.
        QImage stamp = forms::global<AAA_frm_Suport>().picture(QStringLiteral("picAnulado")).toImage();
        // 96 / 0.0254 is about 3779.5, given as 3780 because Qt takes whole dots per metre.
        stamp.setDotsPerMeterX(3780);
        stamp.setDotsPerMeterY(3780);
        return stamp;
    };
    recursos.caixaAnulado = [] { return AAA_frm_Suport::caixaAnuladoTwips(); };
    recursos.imgImagem = [] { return forms::global<AAA_frm_Suport>().imgImagem(); };
    recursos.Barras = [] { return &forms::global<AAA_frm_Suport>().Barras(); };
    recursos.unload = [] {
        // find gives null when the form is not loaded, and then there is nothing to unload.
        if (auto *suport = forms::FormRegistry::instance().find(QString::fromLatin1(AAA_frm_Suport::FormName)))
            suport->unload();
    };
    printing::defineFormularioRecursos(std::move(recursos));
}

} // namespace wd::startup
