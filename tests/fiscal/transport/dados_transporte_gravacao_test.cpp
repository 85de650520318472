// The save of the transport data: the forms the row and the header keep,
// the question of a start in the past, and the failures that roll the whole
// save back, keep what was typed and let the user leave.

#include "transporte_fixture.h"

#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/runtime/rt_error.h"

namespace dados_transporte_gravacao_test {

using namespace wd;
using namespace wd::test;

// Checks what a save stores and what it undoes. Two guides serve for it: GTS 00000012 opens the
// dialog, while GTC 00000013, added here, is saved silently by abre and shows the dialog only when
// that save fails. Failures are provoked in the table, in the control value, in the connection and
// in the time zone setting. After each of them the row must be missing and, where the header is
// read, its columns must be empty as before.
class DadosTransporteGravacao : public TransporteTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since the inserts below go into the database it prepares.
        TransporteTest::SetUp();
        // C2 has no address, which is why its guide proposes "Desconhecido" as the unloading
        // address, a text that later tests rely on.
        exec(u("Insert Into Clientes (Codigo,Descricao,CodPost,Pais) Values ('C2','Cliente Dois','1000-001','')"));
        cabecalho("MovCliente", "GTC", "00000013", "C2", "2024-03-10", "2024-03-10T09:15:00", "", "");
    }
    // Looks up one column in the pairs of the saved row. A missing row, or a name that is not
    // among its columns, gives "<sem linha>", so it cannot pass for a column that is empty.
    QString campo(const QString &tipo, const QString &numero, const char *coluna)
    {
        for (const QStringList &c : linhaTransporte(tipo, numero))
            if (c.value(0) == QLatin1String(coluna))
                return c.value(1);
        return QStringLiteral("<sem linha>");
    }
    // Filters by type without the number, which is enough while there is one guide of each type.
    // The order of the columns matters to callers that read by position: 0 is Carga, 1 Descarga, 2
    // Matricula.
    QList<QStringList> cabecalhoGuia(const char *tipo)
    {
        return rows(QStringLiteral("Select Carga,Descarga,Matricula,Expedicao,CAEEmpresa,Hash_Quelt from MovCliente "
                                   "Where Tipo='%1'")
                        .arg(u(tipo)));
    }
    // The plate is a combo box, so the typing goes to its inner line edit. The old text is deleted
    // with a key first, which lets an empty plate clear the box, and the focus then moves on so
    // that the box is really left.
    static void escreveMatricula(QWidget &w, const QString &matricula)
    {
        auto *c = em<QComboBox>(w, "cmbCarga_Matricula");
        focusOn(c);
        c->lineEdit()->selectAll();
        QTest::keyClick(c->lineEdit(), Qt::Key_Delete);
        typeText(c->lineEdit(), matricula);
        focusOn(em(w, "txtCarga_Expedicao"));
        settle(3);
    }
    // A failure that the save reports under "Gravar": the dialog stays
    // with what was typed, and "&Cancelar" is offered to leave it.
    void falhaEsperada(const QString &textoDoRelatorio)
    {
        // Both handlers run during the later call to abre, when this method has already returned.
        // They may use members such as tituloRelatorio, but must not hold its parameter or a local
        // by reference.
        prompts().expectMessage(textoDoRelatorio, [this](const forms::Prompt &p) {
            tituloRelatorio = p.title;
            return forms::vbOK;
        });
        prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
            EXPECT_EQ(texto(w, "txtDescarga_Morada"), QStringLiteral("Desconhecido"));
            // Leaving without a save is possible here, unlike in a first registration that has not
            // failed.
            ASSERT_TRUE(em(w, "cmdCancelar")->isVisible());
            clica(w, "cmdCancelar");
        });
    }
    // Title of the last report, kept by the message handler and checked after abre; it should end
    // in " -> Gravar".
    QString tituloRelatorio;
};

// The texts the row and the header keep, case by case.
TEST_F(DadosTransporteGravacao, PlateShippingModeAndEndAsStored)
{
    // What is typed comes first, then what must be stored: entregaID, dataFim and horaFim in the
    // row, matriculaCabecalho and descarga in the header. In the long plate, 26 letters and the
    // digits 0123 make the 30 characters kept out of 36.
    struct Caso {
        const char *nome;
        const char *matricula, *expedicao;
        bool semFim;
        const char *entregaID, *matriculaCabecalho, *descarga, *dataFim, *horaFim;
    } casos[] = {
        {"plate and shipping mode", "12-AB-34", "001", false, "12-AB-34 Viatura Própria", "12-AB-34",
         "Rua Ferreira Borges, 12 - 10-03-2024 09:15", "2024-03-10", "09:15"},
        {"a plate alone has no trailing blank", " 12-AB-34 ", "", false, "12-AB-34", "12-AB-34",
         "Rua Ferreira Borges, 12 - 10-03-2024 09:15", "2024-03-10", "09:15"},
        {"a shipping mode typed as 7 alone", "", "7", false, "Transportadora", "",
         "Rua Ferreira Borges, 12 - 10-03-2024 09:15", "2024-03-10", "09:15"},
        {"a plate longer than 30 is cut", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "", false,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123",
         "Rua Ferreira Borges, 12 - 10-03-2024 09:15", "2024-03-10", "09:15"},
        {"no end: the unloading text is the address alone", "12-AB-34", "001", true, "12-AB-34 Viatura Própria",
         "12-AB-34", "Rua Ferreira Borges, 12", "", ""},
    };
    // Every case saves the same guide again, so plate and shipping mode are typed anew each time,
    // even when empty, to replace those of the case before.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
            escreveMatricula(w, u(c.matricula));
            escreve(w, "txtCarga_Expedicao", u(c.expedicao), "cmdCarga_Expedicao");
            // Wrapped in QByteArray to compare the characters; == between two plain char pointers
            // would compare addresses.
            if (QByteArray(c.expedicao) == "7") {
                EXPECT_EQ(texto(w, "txtCarga_Expedicao"), QStringLiteral("007"));
            }
            if (c.semFim) {
                // Date and hour of the end are emptied one after the other, and the focus then
                // goes to a box outside the pair so that the hour is left as well.
                escreve(w, "txtData_Fim", QString(), "txtHora_Fim");
                escreve(w, "txtHora_Fim", QString(), "cmbSaft_Afecta");
            }
            clica(w, "cmdGravar");
        });
        abre(QStringLiteral("GTS"), QStringLiteral("00000012"));
        EXPECT_EQ(campo(QStringLiteral("GTS"), QStringLiteral("00000012"), "Carga_EntregaID"), u(c.entregaID));
        EXPECT_EQ(campo(QStringLiteral("GTS"), QStringLiteral("00000012"), "Data_Fim"), u(c.dataFim));
        EXPECT_EQ(campo(QStringLiteral("GTS"), QStringLiteral("00000012"), "Hora_Fim"), u(c.horaFim));
        // Inside this loop the name hides the fixture's method cabecalho, which SetUp uses to
        // insert headers.
        const QStringList cabecalho = cabecalhoGuia("GTS").value(0);
        EXPECT_EQ(cabecalho.value(1), u(c.descarga));
        EXPECT_EQ(cabecalho.value(2), u(c.matriculaCabecalho));
    }
}

TEST_F(DadosTransporteGravacao, AStartInThePastIsAskedOnlyWhenTheDialogShows)
{
    // Puts the present two days after the start of both guides, 10-03-2024 09:15, so the same
    // condition meets a silent save and one made in the dialog.
    m_agora = QDateTime(QDate(2024, 3, 12), QTime(10, 0));
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    EXPECT_TRUE(prompts().records().isEmpty()) << "the silent save asks nothing";
    EXPECT_EQ(contaTransporte(QStringLiteral("GTC"), QStringLiteral("00000013")), 1);

    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        prompts().expectWindowButton(u("Deseja com a gravação continuar?"), u("Não"));
        // Moves the focus away from the start first; finding it in txtData_Inicio afterwards is
        // then the work of the refused question.
        focusOn(em(w, "txtCarga_Morada"));
        clica(w, "cmdGravar");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.focusWidget(), em(w, "txtData_Inicio"));
        EXPECT_EQ(contaTransporte(QStringLiteral("GTS"), QStringLiteral("00000012")), 0) << "nothing is written";
        // The one call belongs to the silent save of the GTC guide above; the save answered with
        // no did not add another.
        EXPECT_TRUE(chamadasControlo.size() == 1);
        prompts().expectWindowButton(u("Deseja com a gravação continuar?"), QStringLiteral("Sim"));
        clica(w, "cmdGravar");
    });
    abre(QStringLiteral("GTS"), QStringLiteral("00000012"));
    EXPECT_EQ(contaTransporte(QStringLiteral("GTS"), QStringLiteral("00000012")), 1);
    const auto &r = prompts().records();
    // The first record is the question answered no, the second the one answered yes; the size is
    // checked before at(1) reads it.
    ASSERT_GE(r.size(), 2);
    EXPECT_EQ(r.at(1).title, u("Confirmação")) << "an empty caption: the box's own";
}

// With one hour of time zone at 00:30 the present is 23:30 of the same day.
TEST_F(DadosTransporteGravacao, TheTimeZoneWrapsTheHourAndKeepsTheDate)
{
    m_agora = QDateTime(QDate(2024, 3, 10), QTime(0, 30));
    exec(u("Update UtilConfGeral Set Carga_DH_AddFuso=1"));
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        EXPECT_EQ(texto(w, "txtHora_Inicio"), QStringLiteral("08:15")) << "an hour of time zone moves the start back";
        escreve(w, "txtHora_Inicio", QStringLiteral("12:00"), "txtData_Fim");
        // The end moves along with the start, because an end before 12:00 would be refused for its
        // order.
        escreve(w, "txtHora_Fim", QStringLiteral("13:00"), "cmbSaft_Afecta");
        prompts().expectWindowButton(u("Deseja com a gravação continuar?"), u("Não"));
        // The start, 12:00 on the 10th, is compared with 23:30 of the same day and so lies in the
        // past. Against the unshifted 00:30 it would lie ahead, and the question expected here
        // would not come.
        clica(w, "cmdGravar");
        EXPECT_EQ(contaTransporte(QStringLiteral("GTS"), QStringLiteral("00000012")), 0);
        // The next day is after the present.
        escreve(w, "txtData_Inicio", QStringLiteral("11"), "txtHora_Inicio");
        escreve(w, "txtData_Fim", QStringLiteral("11"), "txtHora_Fim");
        // Start 11-03 12:00 and end 11-03 13:00 are both after 10-03 23:30, so no question is
        // announced for this save.
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible());
    });
    abre(QStringLiteral("GTS"), QStringLiteral("00000012"));
    EXPECT_EQ(campo(QStringLiteral("GTS"), QStringLiteral("00000012"), "Data_Inicio"), QStringLiteral("2024-03-11"));
}

TEST_F(DadosTransporteGravacao, AnEndBeforeTheStartIsRefused)
{
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        // One minute before the proposed start of 09:15, the smallest step that makes the order
        // wrong.
        escreve(w, "txtHora_Fim", QStringLiteral("09:14"), "cmbSaft_Afecta");
        clica(w, "cmdGravar");
        // The focus goes to the date of the end, although the hour is what was changed.
        EXPECT_EQ(QApplication::focusWidget(), em(w, "txtData_Fim"));
        EXPECT_TRUE(w.isVisible());
        escreve(w, "txtHora_Fim", QStringLiteral("09:15"), "cmbSaft_Afecta");
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible()) << "an end equal to the start passes";
    });
    abre(QStringLiteral("GTS"), QStringLiteral("00000012"));
    // One control value for two clicks: the refused save stopped before asking for it.
    EXPECT_EQ(chamadasControlo.size(), 1);
}

TEST_F(DadosTransporteGravacao, AValueLongerThanItsColumnRollsTheSaveBack)
{
    exec(u("Drop Table DadosTransporte"));
    // The column that matters is Descarga_Morada with 10 characters: "Desconhecido" has 12, so the
    // server refuses the insert. The other columns are wide enough for the values of this guide.
    exec(u("Create Table DadosTransporte (NumRegisto numeric(18,0) IDENTITY(1,1) NOT NULL, Tipo varchar(3) NULL, "
           "Numero varchar(8) NULL, Ano varchar(4) NULL, Terceiro varchar(10) NULL, CliFor varchar(1) NULL, "
           "Data_Inicio varchar(10) NULL, Hora_Inicio varchar(5) NULL, Data_Fim varchar(10) NULL, "
           "Hora_Fim varchar(5) NULL, Carga_EntregaID varchar(100) NULL, Carga_Armazem varchar(3) NULL, "
           "Carga_ArmazemDescricao varchar(50) NULL, Carga_Localizacao varchar(30) NULL, "
           "Carga_CodPostal varchar(10) NULL, Carga_Rua varchar(50) NULL, Carga_Policia varchar(10) NULL, "
           "Carga_Morada varchar(50) NULL, Carga_Localidade varchar(50) NULL, Carga_Distrito varchar(50) NULL, "
           "Carga_Pais varchar(5) NULL, Descarga_EntregaID varchar(255) NULL, Descarga_Armazem varchar(3) NULL, "
           "Descarga_ArmazemDescricao varchar(50) NULL, Descarga_Localizacao varchar(30) NULL, "
           "Descarga_CodPostal varchar(10) NULL, Descarga_Rua varchar(50) NULL, Descarga_Policia varchar(10) NULL, "
           "Descarga_Morada varchar(10) NULL, Descarga_Localidade varchar(50) NULL, "
           "Descarga_Distrito varchar(50) NULL, Descarga_Pais varchar(5) NULL, Saft_Afecta varchar(1) NULL, "
           "Data_Recepcao varchar(10) NULL, Data_Entrega varchar(10) NULL)"));
    falhaEsperada(QStringLiteral("truncated"));
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    EXPECT_TRUE(tituloRelatorio.endsWith(QStringLiteral(" -> Gravar"))) << tituloRelatorio.toStdString();
    EXPECT_EQ(contaTransporte(QStringLiteral("GTC"), QStringLiteral("00000013")), 0);
    EXPECT_EQ(cabecalhoGuia("GTC").value(0).value(0), QString());
    // The row is written before the control value is asked, so a failed insert means no call at
    // all.
    EXPECT_TRUE(chamadasControlo.isEmpty());
    // Neither connection may be left inside a transaction, or later work on it would join the one
    // that failed.
    EXPECT_FALSE(gConnEmpresa().inTransaction());
    EXPECT_FALSE(m_ligacao.inTransaction());
}

// The control value refused (until the signing is in place, the program's
// own refuses): the row and the header go back with it, and the reason is told.
TEST_F(DadosTransporteGravacao, AControlValueRefusedRollsTheSaveBackAndSaysWhy)
{
    // Stands in for the control value: it leaves the reason in gUltimaMensagemErro and returns an
    // empty text, which the save takes as a refusal.
    falhaControlo = [] {
        gUltimaMensagemErro() = u("O valor de controlo interno dos documentos ainda não está disponível neste programa.");
        return QString();
    };
    falhaEsperada(u("ainda não está disponível"));
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    EXPECT_TRUE(tituloRelatorio.endsWith(QStringLiteral(" -> Gravar")));
    // Here the value was asked, unlike with the column that is too short, so what is undone
    // includes a row already written.
    EXPECT_EQ(chamadasControlo.size(), 1);
    EXPECT_EQ(contaTransporte(QStringLiteral("GTC"), QStringLiteral("00000013")), 0);
    EXPECT_EQ(cabecalhoGuia("GTC"),
              (QList<QStringList>{{QString(), QString(), QString(), QString(), QString(), QString()}}));
    EXPECT_TRUE(gUltimaMensagemErro().isEmpty()) << "told once, in the report";
}

TEST_F(DadosTransporteGravacao, ALostConnectionRollsTheSaveBack)
{
    // Cuts the connections in the middle of the save, while its transaction is open. The work is
    // done from master because ROLLBACK IMMEDIATE ends the sessions that are using the database.
    // It is brought online again so the checks can read it, and a usable value is returned so that
    // the failure comes from the connection and not from a refusal.
    falhaControlo = [this] {
        ado::Connection admin;
        admin.Open(connectionText(QStringLiteral("master")));
        admin.Execute(u("ALTER DATABASE Pravenor0001 SET OFFLINE WITH ROLLBACK IMMEDIATE"), nullptr,
                      ado::adExecuteNoRecords);
        admin.Execute(u("ALTER DATABASE Pravenor0001 SET ONLINE"), nullptr, ado::adExecuteNoRecords);
        admin.Close();
        return QStringLiteral("CTRL");
    };
    prompts().expectMessage(QStringLiteral("["), [this](const forms::Prompt &p) {
        tituloRelatorio = p.title;
        return forms::vbOK;
    });
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        ASSERT_TRUE(em(w, "cmdCancelar")->isVisible());
        clica(w, "cmdCancelar");
    });
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    EXPECT_TRUE(tituloRelatorio.endsWith(QStringLiteral(" -> Gravar")));
    // The session's own connection was cut, so what remains in the database is read through a new
    // one.
    ado::Connection nova;
    nova.Open(connectionText());
    EXPECT_EQ(recordsetRows(nova.Execute(u("Select count(*) from DadosTransporte"))).value(0).value(0),
              QStringLiteral("0"));
    EXPECT_EQ(recordsetRows(nova.Execute(u("Select Carga,Hash_Quelt from MovCliente Where Tipo='GTC'"))),
              (QList<QStringList>{{QString(), QString()}}));
    nova.Close();
    // The session's connections are gone with the database: new ones for the rest.
    try {
        // Closing a connection that is already lost may throw; that is ignored because it is
        // opened again right after.
        gConnEmpresa().Close();
    } catch (const std::exception &) {
    }
    gConnEmpresa().Open(connectionText());
}

// The limit lies in a signed 16-bit number of minutes, at most 32767: 547 hours are 32820 minutes
// and fail, 546 hours are 32760 and fit.
TEST_F(DadosTransporteGravacao, ATimeZoneBeyondWhatTheMinutesHoldFailsTheSave)
{
    exec(u("Update UtilConfGeral Set Carga_DH_AddFuso=547"));
    falhaEsperada(QStringLiteral("["));
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    EXPECT_TRUE(tituloRelatorio.endsWith(QStringLiteral(" -> Gravar")));
    EXPECT_EQ(contaTransporte(QStringLiteral("GTC"), QStringLiteral("00000013")), 0);

    exec(u("Update UtilConfGeral Set Carga_DH_AddFuso=546"));
    // No window is announced: with 546 the same guide, left without a row by the failure, is saved
    // silently.
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    EXPECT_EQ(contaTransporte(QStringLiteral("GTC"), QStringLiteral("00000013")), 1);
}

} // namespace dados_transporte_gravacao_test
