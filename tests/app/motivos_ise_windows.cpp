// The exemption-reason dialogs, which the closing of documents and the
// points credit note open: a document being written with two rows asked, a
// document without VAT after its closing, a stored supplier document.

#include "window_catalogue.h"
#include "window_tour.h"

#include "core/session/session_state.h"
#include "posting/closing/assinatura_fecho.h"
#include "posting/closing/frm_mov_cli_motivo_ise.h"
#include "posting/closing/mov_for_motivo_ise.h"
#include "ui/controls/sel_opta.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QScopeGuard>

#include <utility>

namespace {

void tabelasMotivos(wd::test::WindowTour &tour)
{
    tour.execInTheCompany(QStringLiteral(
        "insert into TabMotivosIseIva (Codigo, Descricao, Mencao) select 'M07', 'Isento', 'Isento Artigo 9.º do CIVA' "
        "where not exists (select 1 from TabMotivosIseIva where Codigo='M07')"));
    tour.execInTheCompany(QStringLiteral("insert into TabIva (Codigo, Descricao, Taxa, MotivoIseIva) values "
                                         "('Q8', 'Isento sem motivo', 0, ''), ('Q9', 'Isento art. 14', 0, '')"));
    tour.execInTheCompany(QStringLiteral("insert into TabTipoMov (Codigo, Descricao, TipoMovClassifica, Modulo, "
                                         "MotivoIseIVA) values ('ZFC', 'Factura', 'FT', 'FC', ''), "
                                         "('ZFF', 'Factura de fornecedor', 'FT', 'FF', '')"));
}

void clicaPor(QWidget &w, const char *nome)
{
    auto *b = static_cast<QAbstractButton *>(w.findChild<QWidget *>(QString::fromLatin1(nome)));
    b->setFocus();
    b->click();
}

// The person chooses the first reason of a chooser.
void escolhePrimeiro(QWidget &w, const QString &nome)
{
    auto *e = w.findChild<wd::ui::SelOpta *>(nome);
    e->list()->setCurrentIndex(1);
}

} // namespace

WD_WINDOW_CASE(frmMovCli_MotivoIse, {"txtTempMotivoIse"})
{
    tour.mainWindowOfTheAdministrator();
    tabelasMotivos(tour);
    // Two zero-rate slots without defaults: rows 1 and 2, "&Continuar" only.
    tour.prompts().expectWindow(QString::fromLatin1(wd::posting::fecho::frmMovCli_MotivoIse::FormName),
                                [&look](QWidget &w) {
                                    look(w);
                                    escolhePrimeiro(w, QStringLiteral("eselMotivoIse_1"));
                                    escolhePrimeiro(w, QStringLiteral("eselMotivoIse_2"));
                                    clicaPor(w, "cmdGravar");
                                });
    QString c1 = QStringLiteral("Q8"), c2 = QStringLiteral("Q9"), c3, c4, m1, m2, m3, m4;
    EXPECT_TRUE(wd::posting::fecho::frmMovCli_MotivoIse::AbreMotivos(wd::gConnEmpresa(), QStringLiteral("ZFC"),
                                                                     QString(), QString(), c1, c2, c3, c4, m1, m2, m3,
                                                                     m4, false));
}

WD_WINDOW_CASE(frmMovCli_MotivoIse_DepoisFecho, {"txtTempMotivoIse"})
{
    tour.mainWindowOfTheAdministrator();
    tabelasMotivos(tour);
    tour.execInTheCompany(QStringLiteral("insert into MovCliente (Tipo, Numero, Ano, TabIva1, TabIva2, TabIva3, "
                                         "TabIva4) values ('ZFC', '00000001', '2026', '', '', '', '')"));
    // The control value of the signing is not what is looked at here.
    const auto antes = std::exchange(wd::posting::fecho::assinaturaFecho().GerarControloDocumento,
                                     [](bool, wd::ado::Connection &, QString &, QString &, const QString &, bool) {
                                         return QString();
                                     });
    const auto repoe = qScopeGuard([&] { wd::posting::fecho::assinaturaFecho().GerarControloDocumento = antes; });
    // A document without VAT: the document's row in place of the headings.
    tour.prompts().expectWindow(QString::fromLatin1(wd::posting::fecho::frmMovCli_MotivoIse::FormName),
                                [&look](QWidget &w) {
                                    look(w);
                                    escolhePrimeiro(w, QStringLiteral("eselDocSemIVA_MotivoIse"));
                                    clicaPor(w, "cmdGravar");
                                });
    wd::posting::fecho::frmMovCli_MotivoIse::ActualizarMovCliente_DepoisFechoDoc(
        wd::gConnEmpresa(), QStringLiteral("ZFC"), QStringLiteral("00000001"), QStringLiteral("2026"));
}

WD_WINDOW_CASE(frmMovFor_MotivoIse, {"txtTempMotivoIse"})
{
    tour.mainWindowOfTheAdministrator();
    tabelasMotivos(tour);
    tour.execInTheCompany(QStringLiteral("insert into MovFornece (Tipo, Numero, Ano, TabIva1, TabIva2, TabIva3, "
                                         "TabIva4, TaxIva1, TaxIva2, TaxIva3, TaxIva4) values "
                                         "('ZFF', '00000001', '2026', 'Q8', '', '', '', 0, 0, 0, 0)"));
    // A stored document: "&Gravar" and "&Cancelar"; left by "&Cancelar".
    tour.prompts().expectWindow(QString::fromLatin1(wd::posting::fecho::frmMovFor_MotivoIse::FormName),
                                [&look](QWidget &w) {
                                    look(w);
                                    clicaPor(w, "cmdCancelar");
                                });
    QString c1, c2, c3, c4, m1, m2, m3, m4;
    EXPECT_FALSE(wd::posting::fecho::frmMovFor_MotivoIse::AbreMotivos(wd::gConnEmpresa(), QStringLiteral("ZFF"),
                                                                      QStringLiteral("00000001"),
                                                                      QStringLiteral("2026"), c1, c2, c3, c4, m1, m2,
                                                                      m3, m4, false));
}
