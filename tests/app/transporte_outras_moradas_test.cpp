// The transport data dialog's other addresses, in the program's session: its
// button opens the customer's real address window for transport addresses,
// and the address chosen there fills the unloading place.

#include "window_tour.h"

#include "core/session/session_state.h"
#include "fiscal/transport/dados_transporte.h"
#include "platform/forms/tree_view.h"
#include "lookups/janelas_registos.h"
#include "records/addresses/frm_moradas.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"
#include "startup/main/program_services.h"
#include "ui/search/search_grid_services.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace wd;

class OutrasMoradasTransporte : public test::WindowTour {
protected:
    // The address pickers and record windows as the program installs them at start.
    void SetUp() override
    {
        WindowTour::SetUp();
        startup::instalaServicosGerais();
        records::instalaJanelasRegistos();
    }
    void TearDown() override
    {
        lookups::janelasRegistos() = {};
        gRavo().setMoradasTerceiro({});
        gRavo().setMenuInverte({});
        gRavo().setListaRuas({});
        gRavo().setAlertaDocumentosVencidos({});
        ui::searchGridServices() = {};
        WindowTour::TearDown();
    }
    void umaGuiaComMoradas()
    {
        execInTheCompany(QString::fromUtf8(
            "Insert Into TabPostal (Codigo,Descricao,Rua,Distrito) Values ('3000-001','Coimbra','Rua Ferreira Borges',"
            "'Coimbra'),('4700-001','Braga','Rua X','Braga')"));
        execInTheCompany(QStringLiteral("Insert Into TabPais (Codigo,Descricao) Values ('PT','Portugal')"));
        execInTheCompany(QString::fromUtf8(
            "Insert Into Clientes (Codigo,Descricao,CodPost,Rua,Policia,Morada,Local,Distrito,Pais) Values ('T1',"
            "'Cliente do Transporte, Lda','3000-001','Rua Ferreira Borges','12','Rua Ferreira Borges, 12','Coimbra',"
            "'Coimbra','PT')"));
        execInTheCompany(QString::fromUtf8(
            "Insert Into ClientesMoradas (Cliente,Codigo,Descricao,TipoMorada,Morada,CodPost,Local,Rua,Policia) Values "
            "('T1','001','Loja do Cliente','N','Rua da Loja, 1','3000-001','Coimbra','Rua da Loja','1'),"
            "('T1','002','Armazém do Cliente','T','Zona Industrial, lote 9','4700-001','Braga','Rua X','9')"));
        execInTheCompany(QString::fromUtf8(
            "Insert Into TabTipoMov (Codigo,Descricao,Modulo,TipoMovClassifica,AfectaStk,PedeDadosTransp) Values "
            "('GTX','Guia de Transporte','CL','GT','S+',1)"));
        execInTheCompany(QString::fromUtf8(
            "Insert Into MovCliente (Tipo,Numero,Ano,Codigo,Data,DataSys) Values "
            "('GTX','00000001','2024','T1','2024-03-10',Convert(DateTime,'2024-03-10T09:15:00'))"));
    }
    static QString texto(QWidget &w, const char *nome)
    {
        auto *t = w.findChild<QLineEdit *>(QString::fromLatin1(nome));
        EXPECT_NE(t, nullptr) << nome;
        return t ? t->text() : QString();
    }
    static void clica(QWidget &w, const char *nome)
    {
        auto *b = w.findChild<QPushButton *>(QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
};

TEST_F(OutrasMoradasTransporte, TheButtonOpensTheTransportAddressesAndTheChoiceFillsTheUnloadingPlace)
{
    mainWindowOfTheAdministrator();
    umaGuiaComMoradas();
    QStringList arvoreVista;
    prompts().expectWindow(QStringLiteral("frmDadosTransporte"), [&](QWidget &w) {
        settle();
        ASSERT_TRUE(w.findChild<QPushButton *>(QStringLiteral("cmdOutrasMoradas"))->isVisible());
        prompts().expectWindow(QString::fromLatin1(records::frmClientesMoradas::FormName), [&](QWidget &janela) {
            auto &moradas = static_cast<records::JanelaMoradas &>(janela);
            // Opened for the guide's customer and the transport kind.
            EXPECT_EQ(records::frmClientesMoradas::estado().entidade, QStringLiteral("T1"));
            EXPECT_EQ(records::frmClientesMoradas::estado().tipoMorada, QStringLiteral("T"));
            forms::TreeView &trv = moradas.trvMoradas();
            int escolhido = 0;
            for (int i = 1; i <= trv.nodeCount(); ++i)
                if (trv.parentNode(i) == 0) {
                    arvoreVista << trv.nodeTag(i) + u'|' + trv.nodeText(i);
                    if (trv.nodeTag(i) == QLatin1String("002"))
                        escolhido = i;
                }
            ASSERT_NE(escolhido, 0);
            QTreeWidgetItem *item = trv.nodeItem(escolhido);
            trv.scrollToItem(item);
            QTest::mouseClick(trv.viewport(), Qt::LeftButton, {}, trv.visualItemRect(item).center());
            settle();
            QTest::mouseClick(moradas.cmdSelecionar(), Qt::LeftButton);
            settle();
        });
        clica(w, "cmdOutrasMoradas");
        EXPECT_EQ(texto(w, "txtDescarga_CodPostal"), QStringLiteral("4700-001"));
        EXPECT_EQ(texto(w, "txtDescarga_Morada"), QStringLiteral("Zona Industrial, lote 9"));
        EXPECT_EQ(texto(w, "txtDescarga_Localidade"), QStringLiteral("Braga"));
        EXPECT_EQ(texto(w, "txtDescarga_Rua"), QStringLiteral("Rua X"));
        EXPECT_EQ(texto(w, "txtDescarga_Policia"), QStringLiteral("9"));
        clica(w, "cmdCancelar");
        if (w.isVisible())
            w.hide();
    });
    fiscal::frmDadosTransporte::Abrir(gConnEmpresa(), QStringLiteral("GTX"), QStringLiteral("00000001"),
                                      QStringLiteral("2024"), true, true, QString(), false, QString(), false,
                                      ado::Connection(), QString(), QString(), QString(), QString(), QString(),
                                      QString());
    // The ordinary address is not offered among the transport ones.
    EXPECT_FALSE(arvoreVista.contains(QString::fromUtf8("001|Loja do Cliente")));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

} // namespace
