/*
 * Runs the window in which a register's cash float is entered. Each of the static entries creates
 * its own window, loads it, sets the flags the save reads and fills the boxes; two then show it
 * modally, while the third calls the save at once. Leaving the register or the date box refreshes
 * the line that tells which float is in force. The outcome of a save is known only through
 * m_gravado, which decides whether the window closes and what Abrir returns.
 */
#include "loyalty/pos/frm_fundo_maneio_ins.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/parameters/controla_ano_mes.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/control_events.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "rules/listview/text_completion.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_pricing_reads.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace wd::loyalty {

using namespace ravo_pricing;

frmFundoManeioINS::frmFundoManeioINS() : JanelaVales(FormName)
{
    setCaption(QString::fromUtf16(Caption));
    constroi();
    liga();
}

void frmFundoManeioINS::constroi()
{
    etiqueta("lblCaption_1", QStringLiteral("Caixa"), 120, 240, 1680, 285);
    txtCaixa = caixa("txtCaixa", 1860, 240, 600, 285, 2);
    txtCaixa->setAlignment(Qt::AlignCenter);
    cmdPesqCaixa = botao("cmdPesqCaixa", QStringLiteral("..."), 2490, 240, 315, 285);
    forms::setTag(cmdPesqCaixa, QStringLiteral("0"));
    lblDescCaixa = valor("lblDescCaixa", 2850, 240, 5325, 285);
    lblDescCaixa->setText(QString());
    lblDescCaixa->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    etiqueta("lblCaption_0", QStringLiteral("Data"), 120, 690, 1680, 285);
    txtData = caixa("txtData", 1860, 690, 1300, 285);
    txtData->setAlignment(Qt::AlignCenter);
    etiqueta("lblCaption_2", QStringLiteral("Fundo de Maneio"), 120, 1140, 1680, 285);
    txtFundoManeio = caixa("txtFundoManeio", 1860, 1140, 1800, 285);
    txtFundoManeio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtFundoManeio->setText(QStringLiteral("0.00"));
    chkConsiderarFM = new QCheckBox(QStringLiteral("Controlo do Fundo de Maneio activo"), this);
    chkConsiderarFM->setObjectName(QStringLiteral("chkConsiderarFM"));
    forms::setTag(chkConsiderarFM, QStringLiteral("1"));
    forms::setGeometryTwips(*chkConsiderarFM, 3840, 1140, 4335, 285);
    lblUltimosDados = etiqueta("lblUltimosDados", QStringLiteral("..."), 120, 1620, 8055, 285);
    auto *linha = new QFrame(this);
    linha->setObjectName(QStringLiteral("Line1"));
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    forms::setGeometryTwips(*linha, 120, 2070, 8055, 30);
    cmdGravar = botao("cmdGravar", QStringLiteral("&Gravar"), 5055, 2280, 1500, 495);
    cmdCancelar = botao("cmdCancelar", QStringLiteral("&Cancelar"), 6675, 2280, 1500, 495);
    // The controls above are placed in twips, but setFixedSize takes pixels, so the window's size
    // is converted here.
    setFixedSize(forms::twipsToPixels(8295), forms::twipsToPixels(3135));
}

// These handlers run when the user leaves a box. Code that fills a box itself must call saiCaixa
// where it wants the description and the line refreshed, as Abrir does.
void frmFundoManeioINS::liga()
{
    forms::onLostFocus(txtCaixa, [this] { saiCaixa(); });
    connect(cmdPesqCaixa, &QPushButton::clicked, this,
            [this] { lookups::gPesquisaTabelas().Caixas(txtCaixa, lblDescCaixa, true, QString(), QString()); });
    forms::onLostFocus(txtData, [this] { saiData(); });
    forms::onLostFocus(txtFundoManeio, [this] {
        txtFundoManeio->setText(
            rules::Formata_Texto_Valor(*txtFundoManeio, parametrosGerais().gCasasDecimais, true));
    });
    // GravarFundoManeio returns nothing, so m_gravado is tested: a refused or failed save leaves
    // the window open with what was typed, and only a saved entry hides it, which ends the modal
    // showing.
    connect(cmdGravar, &QPushButton::clicked, this, [this] {
        GravarFundoManeio();
        if (m_gravado)
            hide();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { hide(); });
}

void frmFundoManeioINS::saiCaixa()
{
    lookups::gPesquisaTabelas().Caixas(txtCaixa, lblDescCaixa, false, QString(), QString());
    CarregaDados();
}

// The text is normalised first because both the check and the query read it back from the box. A
// date that ControlaAnoMes refuses is cleared, and the save stops at an empty date.
void frmFundoManeioINS::saiData()
{
    txtData->setText(rules::Formata_Texto_Data(*txtData));
    if (ControlaAnoMes(txtData->text(), parametrosGerais().gArmazem)) {
        forms::doEvents();
        CarregaDados();
    } else {
        txtData->clear();
    }
}

// Sorting by date and then by number, both descending, makes the first row the latest entry not
// after the date shown. With entries of 1 January and 1 March, 15 February finds the one of
// January. The line is cleared first, so a blank register, no entry or a failed read leaves it
// empty.
void frmFundoManeioINS::CarregaDados()
{
    lblUltimosDados->clear();
    if (txtCaixa->text().trimmed().isEmpty())
        return;
    QString sql = QStringLiteral("Select Top 1 Data,FundoManeio from MovFundoManeio where NumRegisto>0 and Caixa=?");
    QStringList chaves{txtCaixa->text()};
    // Without a date the limit is dropped and the register's latest entry is shown, even one dated
    // in the future.
    if (!txtData->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" and Data<=?");
        chaves << gEDiv().PData(txtData->text());
    }
    sql += QStringLiteral(" order by Data DESC,NumRegisto DESC");
    try {
        if (const std::optional<Row> emVigor = linha(gConnEmpresa(), sql, chaves))
            lblUltimosDados->setText(QStringLiteral("Fundo de Maneio a partir de ") + gEDiv().GData(texto(emVigor->at(0)))
                                     + QString::fromUtf8(" é de ")
                                     + gEDiv().FDNum(dinheiro(emVigor->at(1)), parametrosGerais().gCasasDecimais).trimmed());
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Carregar Dados"));
    }
}

// False means only that the read failed. A number that matches no row gives true and leaves the
// boxes alone, as Abrir calls this for new entries too.
bool frmFundoManeioINS::carregaRegisto(long lngNumRegisto)
{
    std::optional<Row> registo;
    try {
        registo = linha(gConnEmpresa(),
                        QStringLiteral("Select Caixa,Data,FundoManeio,ConsiderarFM from MovFundoManeio With (NoLock) "
                                       "where NumRegisto=")
                            + QString::number(lngNumRegisto),
                        {});
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Abrir"));
        return false;
    }
    if (!registo)
        return true;
    txtCaixa->setText(texto(registo->at(0)));
    txtData->setText(gEDiv().GData(texto(registo->at(1))));
    // Formata_Texto_Valor works on the box itself, so the plain value goes in before it is
    // formatted to the configured decimals.
    txtFundoManeio->setText(dinheiro(registo->at(2)).toString());
    txtFundoManeio->setText(rules::Formata_Texto_Valor(*txtFundoManeio, parametrosGerais().gCasasDecimais, true));
    chkConsiderarFM->setChecked(inteiro(registo->at(3)) == 1);
    forms::doEvents();
    // Called once the register and the date are both filled, since the line it refreshes depends
    // on the two.
    saiCaixa();
    // The register and date of an existing entry cannot change.
    for (QWidget *w : std::initializer_list<QWidget *>{txtCaixa, cmdPesqCaixa, txtData})
        w->setEnabled(false);
    return true;
}

// The order matters: the user's own register is proposed first, then the default, then today's
// date for "N", and a stored entry is read last so that its values replace the proposals.
bool frmFundoManeioINS::Abrir(const QString &strAccao, const QString &strCaixaDefault, long lngNumRegistoAlterar)
{
    auto janela = std::make_unique<frmFundoManeioINS>();
    janela->load();
    janela->m_confirmaZero = true;
    janela->txtCaixa->setText(parametrosGerais().gCaixa);
    janela->saiCaixa();
    forms::doEvents();
    // This call receives the box and its button, and the box's enabled state after it decides
    // whether strCaixaDefault may replace the register. Testing that state earlier would ignore
    // the outcome of the call.
    gRavo().Utilizador_Caixa_Controlo(gUtilizador(), *janela->txtCaixa, *janela->cmdPesqCaixa);
    forms::doEvents();
    if (janela->txtCaixa->isEnabled() && !strCaixaDefault.trimmed().isEmpty()) {
        janela->txtCaixa->setText(strCaixaDefault);
        janela->saiCaixa();
    }
    if (strAccao == QLatin1String("N")) {
        QString dia, mes, ano;
        janela->txtData->setText(gRavo().Data_Defeito_edat(dia, mes, ano));
        janela->chkConsiderarFM->setChecked(true);
    }
    // After a failed read, already reported, the window is not shown, so the user cannot save
    // proposed values over an entry that could not be loaded.
    if (!janela->carregaRegisto(lngNumRegistoAlterar)) {
        janela->unload();
        return false;
    }
    janela->showForm(forms::ShowMode::Modal);
    janela->unload();
    // unload does not destroy the object, which janela still owns, so the flag can be read here.
    return janela->m_gravado;
}

// The register is fixed, as the entry is created for the one the caller names. The user may still
// cancel, and the empty Variant returned does not tell whether an entry was saved.
Variant frmFundoManeioINS::CriarRegistoPrimeiraVez(const QString &strCaixa)
{
    auto janela = std::make_unique<frmFundoManeioINS>();
    janela->load();
    // This flag changes only the wording of the log entry; the row is written in the same way as
    // any other.
    janela->m_primeiraDefinicao = true;
    janela->m_confirmaZero = true;
    janela->txtCaixa->setEnabled(false);
    janela->cmdPesqCaixa->setEnabled(false);
    janela->txtCaixa->setText(strCaixa);
    janela->saiCaixa();
    QString dia, mes, ano;
    janela->txtData->setText(gRavo().Data_Defeito_edat(dia, mes, ano));
    janela->chkConsiderarFM->setChecked(true);
    janela->showForm(forms::ShowMode::Modal);
    janela->unload();
    return {};
}

// The boxes are filled although nobody sees them, because the save takes its values from them.
// m_confirmaZero stays false, so a float of 0 raises no question.
Variant frmFundoManeioINS::CriarRegistoPrimeiraVez_SemInterface(const QString &strCaixa)
{
    auto janela = std::make_unique<frmFundoManeioINS>();
    janela->load();
    janela->m_primeiraDefinicao = true;
    janela->txtCaixa->setText(strCaixa);
    // A calculation year of 2024 gives "01-01-2024". Setting the text does not run saiData, so the
    // date does not pass through ControlaAnoMes.
    janela->txtData->setText(QStringLiteral("01-01-") + parametrosGerais().gAnoCalculo);
    janela->txtFundoManeio->setText(QStringLiteral("0"));
    janela->chkConsiderarFM->setChecked(false);
    forms::doEvents();
    janela->GravarFundoManeio();
    janela->unload();
    return {};
}

// Hands the business rules two callbacks, the first with a window and the second silent. Both drop
// the empty Variant they get back.
void instalaJanelaFundoManeio()
{
    gRavo().setJanelaFundoManeio({[](const QString &caixa) { frmFundoManeioINS::CriarRegistoPrimeiraVez(caixa); },
                                  [](const QString &caixa) {
                                      frmFundoManeioINS::CriarRegistoPrimeiraVez_SemInterface(caixa);
                                  }});
}

} // namespace wd::loyalty
