/*
 * Checks that installing the program's services fills the hooks through which other modules reach
 * them: the search grid, the closing, the print gate and the sending window's pictures. Hooks are
 * global to the process, so the first two tests copy them, install, check and put the copies back.
 * The window test clears the form registry instead. The last test works on an embedded company and
 * checks that the action log's procedure writes its row.
 */
#include "startup/main/program_services.h"

#include "core/logs/log_geral.h"
#include "fiscal/sending/frm_enviar_doc_saft.h"
#include "fiscal/gate/servicos_assinatura_porta.h"
#include "posting/closing/assinatura_fecho.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/units.h"
#include "startup/menu/aaa_frm_suport.h"
#include "ui/search/search_grid_services.h"

#include "support/embedded_company.h"
#include "support/screenshot.h"

#include <QImage>
#include <QPushButton>

TEST(ProgramServices, TheSearchGridBuildsItsListsThroughTheBusinessRules)
{
    auto &grid = wd::ui::searchGridServices();
    // A copy, while grid itself is a reference to the live services; the last line of the test
    // writes the copy back through it.
    const auto saved = grid;
    wd::startup::instalaServicosPrograma();
    ASSERT_TRUE(bool(grid.buildColumns));
    ASSERT_TRUE(bool(grid.sortOnHeader));

    wd::forms::ListView list;
    // Each column's description ends at a slash, so this text asks for two columns, Código and
    // Data.
    grid.buildColumns(list, QStringLiteral("Código,900,E,,Codigo/Data,1200,C,DATA,Data/"));
    // The date column brings its hidden sort column with it.
    EXPECT_EQ(list.columnHeaderCount(), 3);
    grid = saved;
}

// The closing's writers sign, and the print gate checks, with the signing's own.
TEST(ProgramServices, TheClosingAndTheGateReachTheSigning)
{
    // Plain auto makes a copy here. A reference would follow the installation, and there would be
    // nothing left to put back.
    const auto antes = wd::posting::fecho::assinaturaFecho();
    const auto assinaturaAntes = wd::fiscal::validarAssinaturaPorta();
    const auto controloAntes = wd::fiscal::validarControloDocumentoPorta();
    wd::startup::instalaServicosPrograma();
    // Read again by reference, so the checks see what the installation wrote.
    const auto &servicos = wd::posting::fecho::assinaturaFecho();
    EXPECT_TRUE(bool(servicos.GerarAssinatura));
    EXPECT_TRUE(bool(servicos.GerarControloDocumento));
    EXPECT_TRUE(bool(servicos.GerarRegistoDocumento));
    EXPECT_TRUE(bool(wd::fiscal::validarAssinaturaPorta()));
    EXPECT_TRUE(bool(wd::fiscal::validarControloDocumentoPorta()));
    wd::posting::fecho::assinaturaFecho() = antes;
    wd::fiscal::defineValidarAssinaturaPorta(assinaturaAntes);
    wd::fiscal::defineValidarControloDocumentoPorta(controloAntes);
}

// The tax authority's sending window shows its three buttons with the
// support form's pictures, and lets the support form go after.
TEST(ProgramServices, TheSendingWindowsButtonsCarryTheirPictures)
{
    wd::startup::instalaServicosPrograma();
    auto &janela = wd::forms::global<wd::fiscal::frmEnviarDocSaft_WebService>();
    auto &registo = wd::forms::FormRegistry::instance();
    // Building the window has borrowed the pictures; the support form must not stay loaded because
    // of it. The check comes before the loop, which loads that form itself.
    EXPECT_FALSE(registo.isLoaded(QString::fromLatin1(wd::startup::AAA_frm_Suport::FormName)));
    for (const auto &[botao, figura] : {std::pair{"cmdEnviar", "picRefresh"}, std::pair{"cmdCancelar", "picCancelar"},
                                        std::pair{"cmdCancelarTodos", "picFechar"}}) {
        SCOPED_TRACE(botao);
        const auto *b = janela.findChild<QPushButton *>(QString::fromLatin1(botao));
        ASSERT_NE(b, nullptr);
        ASSERT_FALSE(b->icon().isNull());
        const QPixmap esperada = wd::forms::global<wd::startup::AAA_frm_Suport>().picture(QString::fromLatin1(figura));
        ASSERT_FALSE(esperada.isNull());
        // The icon is asked for at the picture's own size, so that no scaling comes between the
        // two images.
        EXPECT_EQ(b->icon().pixmap(esperada.size()).toImage(), esperada.toImage());
    }
    // As a failure offers them: picture and caption whole, every button inside the window.
    janela.setFixedSize(janela.width(), wd::forms::twipsToPixels(3700));
    for (auto *b : janela.findChildren<QPushButton *>()) {
        // A hidden button would not be judged as the user sees it, so each one is shown before it
        // is measured.
        b->setVisible(true);
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        EXPECT_TRUE(janela.rect().contains(b->geometry())) << b->objectName().toStdString();
    }
    janela.show();
    wd::test::saveScreenshot(janela, QStringLiteral("frmEnviarDocSaft_WebService_botoes"));
    // Unloads the window and the support form, which would otherwise stay loaded for the tests
    // that follow.
    registo.clear();
}

class ProgramProcedures : public wd::test::EmbeddedCompanyTest {};

TEST_F(ProgramProcedures, TheActionLogProcedureIsThereAfterInstalling)
{
    // RegistaLogGeral needs its procedure on the server, so this comes before the call.
    wd::startup::instalaProcedimentos(engine());
    wd::ado::Connection conn;
    conn.Open(connectionText());
    // The company may already have log rows, so the test compares with the count taken before:
    // exactly one more is expected.
    long before = 0;
    {
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("Select N=Count(*) from LogGeral"), conn);
        before = rs.Fields(QStringLiteral("N")).Value().toLong();
    }
    QString user = QStringLiteral("01");
    bool force = true;
    wd::RegistaLogGeral(QStringLiteral("frmTeste"), QStringLiteral("Gravar"), QStringLiteral("FAC"), QStringLiteral("1"),
                        QStringLiteral("2026"), QString(), QString(), QString(), QStringLiteral("teste"),
                        wd::Currency::fromInt(1), user, conn, force);
    wd::ado::Recordset rs;
    rs.Open(QStringLiteral("Select N=Count(*) from LogGeral"), conn);
    EXPECT_EQ(rs.Fields(QStringLiteral("N")).Value().toLong(), before + 1);
}
