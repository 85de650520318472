// The service tables' lookups with the conditions their callers pass, and
// the shared tables' preparation of a code, the VAT-exemption reasons'
// grid and a call without a label.

#include "lookup_fixture.h"

#include "core/schema/program_tables.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace pesquisa_servico_test {

using wd::test::FormularioPesquisa;
using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;

// Drives the lookup members through an entry form built by com(): a test writes into the code box,
// then leaves it or presses the browse button, and compares the box, the label and the SQL
// condition handed back. Whatever a lookup will show, a message or a grid, is announced before the
// step that triggers it, because the answer is needed while the member is still running. Every
// test shares the rows SetUp inserts, so the expected lists depend on them.
class PesquisaServico : public wd::test::LookupTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    // The base SetUp comes first because the upgrade and the inserts need its open company
    // connection; the upgrade precedes the inserts because they fill the service tables.
    void SetUp() override
    {
        LookupTest::SetUp();
        wd::actualizaTabelasPrograma(wd::gConnEmpresa()); // the main window's service tables
        // The rows sort differently by each field: by code 000AB comes last, since digits precede
        // letters, and by description Ana Bento comes first. An expected list therefore shows
        // which order the grid used.
        exec(QStringLiteral("insert into TabTecnicos (Codigo,Descricao) values ('00012','Silva Rui'),"
                            "('000AB','Ana Bento'),('00020','Silvano Paulo')"));
        exec(QStringLiteral("insert into TabContratos (NumContrato,Descricao) values ('0000000123','Avença')"));
        exec(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values "
                            "('00001','Sede','Sede',''),('00002','Pólo Norte','Pólo',''),"
                            "('00003','Loja O''Neil','Cliente','O''NEIL'),('00004','Fábrica O''Neil','Cliente','O''NEIL'),"
                            "('00005','Loja Costa','Cliente','COSTA')"));
    }
    // The entry form calling a member with a fixed condition and default label.
    FormularioPesquisa &com(void (wd::lookups::PesquisaTabelas::*m)(QWidget *, QWidget *,
                                                                    wd::lookups::PesquisaTabelas::MostraBrowse,
                                                                    wd::lookups::PesquisaTabelas::SqlAdicional,
                                                                    const QString &),
                            const QString &condicao = {}, const QString &defeito = {})
    {
        // The captures are by value because the form runs this after com() has returned. The
        // condition is copied into s on each run, since s is both input and output: the member
        // leaves its own code condition there.
        return formulario([this, m, condicao, defeito](QLineEdit &t, QLabel &l, bool &b, QString &s) {
            s = condicao;
            (pt().*m)(&t, &l, b, s, defeito);
        });
    }
};

TEST_F(PesquisaServico, TypedCodesArePaddedToTheColumnsWidth)
{
    using P = wd::lookups::PesquisaTabelas;
    struct Caso {
        void (P::*membro)(QWidget *, QWidget *, P::MostraBrowse, P::SqlAdicional, const QString &);
        const char *escrito;
        const char *caixa;
        const char *etiqueta;
        const char *sql;
        const char *mensagem; // or none
    };
    // Codes are trimmed, then filled with zeros on the left: technicians and carriers to five,
    // contracts to ten, routes to three, so "7" becomes 007. A longer code is not cut: 1234567
    // goes whole into the condition and is refused. Three blanks become an empty code, which gives
    // the default label and no message.
    const Caso casos[] = {
        {&P::Tecnicos_Domvar, "12", "00012", "Silva Rui", " And Codigo='00012'", nullptr},
        {&P::Tecnicos_Domvar, " 12 ", "00012", "Silva Rui", " And Codigo='00012'", nullptr},
        {&P::Tecnicos_Domvar, "AB", "000AB", "Ana Bento", " And Codigo='000AB'", nullptr},
        {&P::Tecnicos_Domvar, "1234567", "", "Todos", " And Codigo='1234567'", "Técnico Inexistente"},
        {&P::Tecnicos_Domvar, "   ", "", "Todos", " And Codigo=''", nullptr},
        {&P::Contratos_Domvar, "123", "0000000123", "Avença", " And NumContrato='0000000123'", nullptr},
        {&P::Rotas, "1234", "", "Todos", " And Codigo='1234'", "Rota Inexistente"},
        {&P::Transportadores, "12", "", "Todos", " And Codigo='00012'", "Transportador Inexistente"},
        {&P::Rotas, "7", "", "Todos", " And Codigo='007'", "Rota Inexistente"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        FormularioPesquisa &f = com(c.membro, {}, QStringLiteral("Todos"));
        // Rows without a message announce nothing, so the same loop covers both the codes that are
        // found and those that are refused.
        if (c.mensagem)
            prompts().expectMessage(QString::fromUtf8(c.mensagem), wd::forms::vbOK);
        escreveESai(f, QString::fromUtf8(c.escrito));
        EXPECT_EQ(f.txtCodigo->text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(f.lblCodigo->text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(f.ultimoSqlAdicional, QString::fromUtf8(c.sql));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        prompts().clear();
    }
}

TEST_F(PesquisaServico, PrefixesOpenTheGridOnTheirField)
{
    struct Caso {
        const char *escrito;
        bool botao;            // "..." rather than Tab
        const char *chave;
        const char *campo;
        const char *ordem;
        QStringList linhas;
    };
    // A backslash searches the description and a slash the code; the rest of the text is the key,
    // matched from the start of the field. So "/12" lists nothing although 00012 exists, and a
    // lone backslash lists every row. The button ignores the text in the box: with 00012 written
    // the key is still empty.
    const Caso casos[] = {
        {"\\silva", false, "silva", "Descrição", " Order by Descricao", {"00012", "00020"}},
        {"/00", false, "00", "Código", " Order by Codigo", {"00012", "00020", "000AB"}},
        {"/12", false, "12", "Código", " Order by Codigo", {}}, // not padded
        {"\\", false, "", "Descrição", " Order by Descricao", {"000AB", "00012", "00020"}},
        {"00012", true, "", "Código", " Order by Codigo", {"00012", "00020", "000AB"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        FormularioPesquisa &f = com(&wd::lookups::PesquisaTabelas::Tecnicos_Domvar, {}, QStringLiteral("Todos"));
        GrelhaVista vista;
        // The callback must be in place before the box is left, because the grid opens inside that
        // call and something has to close it.
        esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
        if (c.botao)
            escreveEProcura(f, QString::fromUtf8(c.escrito));
        else
            escreveESai(f, QString::fromUtf8(c.escrito));
        // Stops the test here if no grid opened, as the values in vista would then mean nothing.
        ASSERT_TRUE(vista.aberta);
        EXPECT_EQ(vista.chave, QString::fromUtf8(c.chave));
        EXPECT_EQ(vista.campo, QString::fromUtf8(c.campo));
        // Only the tail of the query is compared, so the select list and the conditions may change
        // without touching this test.
        EXPECT_TRUE(vista.consulta.endsWith(QString::fromUtf8(c.ordem))) << vista.consulta.toStdString();
        EXPECT_EQ(vista.codigos, c.linhas);
        EXPECT_EQ(vista.caption, QStringLiteral("Pesquisa de Registos"));
        // Closed without a choice: both emptied, then the default label.
        EXPECT_EQ(f.txtCodigo->text(), QString());
        EXPECT_EQ(f.lblCodigo->text(), QStringLiteral("Todos"));
        EXPECT_TRUE(f.ultimoMostraBrowse);
        wd::forms::FormRegistry::instance().clear();
        // The loop never returns to the event loop, so objects waiting on deleteLater would live
        // on into the next case. Sending the deferred deletes by hand removes them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PesquisaServico, PolesTakeTheirCallersConditions)
{
    // The parentheses matter because this text is joined to the code's condition with "and".
    // Without them "and" would bind first, and a pole of kind "Pólo" would match whatever code was
    // typed.
    const QString sede = QStringLiteral(" and (Tipo='Sede' or Tipo='Pólo') ");
    // sqlQuote supplies the surrounding quotes as well, which is why none are written after
    // "Cliente=". The apostrophe in O'NEIL would otherwise end the literal early.
    const QString cliente = QStringLiteral(" and Tipo='Cliente' ") + QStringLiteral(" and Cliente=")
                            + wd::db::sqlQuote(QStringLiteral("O'NEIL"));
    const QString soCliente = QStringLiteral(" and Cliente=") + wd::db::sqlQuote(QStringLiteral("COSTA"));
    struct Caso {
        QString condicao;
        const char *escrito;
        const char *caixa;
        const char *etiqueta;
    };
    // Each refused code exists in the table, so only the condition can turn it away. Code 3
    // becomes 00003, which is a customer's pole and fails the Sede or Pólo condition; 5 belongs to
    // COSTA, so it fails for O'NEIL but passes with no condition at all.
    const Caso casos[] = {
        {sede, "2", "00002", "Pólo Norte"},
        {sede, "3", "", ""},                      // a customer's pole as a technician's base pole
        {QStringLiteral(" and Tipo='Pólo' "), "1", "", ""},
        {cliente, "4", "00004", "Fábrica O'Neil"},
        {cliente, "5", "", ""},                   // another customer's
        {cliente, "2", "", ""},                   // not a customer's pole
        {soCliente, "5", "00005", "Loja Costa"},
        {QString(), "5", "00005", "Loja Costa"},
    };
    for (const Caso &c : casos) {
        // The condition is part of the trace because codes repeat: "5" alone would not tell which
        // of three cases failed.
        SCOPED_TRACE(c.condicao.toStdString() + c.escrito);
        FormularioPesquisa &f = com(&wd::lookups::PesquisaTabelas::Polos_Domvar, c.condicao);
        // An empty expected box marks a refusal: the first character of "" is the terminating
        // zero.
        const bool recusa = !*c.caixa;
        if (recusa)
            prompts().expectMessage(QStringLiteral("Pólo Inexistente ou não se aplica a esta situação!"), wd::forms::vbOK);
        escreveESai(f, QString::fromUtf8(c.escrito));
        EXPECT_EQ(f.txtCodigo->text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(f.lblCodigo->text(), QString::fromUtf8(c.etiqueta));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        prompts().clear();
    }
    // The day-book's grid lists that customer's poles of kind "Cliente" only.
    FormularioPesquisa &f = com(&wd::lookups::PesquisaTabelas::Polos_Domvar, cliente, QStringLiteral("Todos"));
    GrelhaVista vista;
    // Rows are counted from 1, so 2 picks 00004 from the two poles of O'NEIL.
    esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 2); });
    escreveEProcura(f, QString());
    EXPECT_EQ(vista.codigos, (QStringList{QStringLiteral("00003"), QStringLiteral("00004")}));
    EXPECT_EQ(f.txtCodigo->text(), QStringLiteral("00004"));
    EXPECT_EQ(f.lblCodigo->text(), QStringLiteral("Fábrica O'Neil"));
}

TEST_F(PesquisaServico, VatExemptionReasonsSearchTheirWording)
{
    exec(QStringLiteral("insert into TabMotivosIseIva (Codigo,Mencao,Norma) values "
                        "('M07','Artigo 9.º do CIVA, isento','Artigo 9.º do CIVA'),"
                        "('M10','Isenção nas exportações','Artigo 14.º do CIVA')"));
    FormularioPesquisa &f = formulario([](QLineEdit &t, QLabel &l, bool &b, QString &s) {
        wd::lookups::gPesquisaTabelas().MotivosIseIva(&t, &l, b, s);
    });
    GrelhaVista vista;
    QString ecra;
    // The picture has to be taken before the choice, which ends the grid. An empty ecra afterwards
    // would mean that no screenshot was saved.
    esperaGrelha(vista, [&ecra](WPesquisaNOVA &g) {
        ecra = wd::test::saveScreenshot(g, QStringLiteral("WPesquisaNOVA_motivos_isencao"));
        escolhe(g, 1);
    });
    escreveESai(f, QStringLiteral("\\isen"));
    EXPECT_FALSE(ecra.isEmpty());
    EXPECT_EQ(vista.caption, QStringLiteral("Tabela de Motivos de Isenção do IVA"));
    EXPECT_EQ(vista.chave, QStringLiteral("isen"));
    EXPECT_EQ(vista.campo, QStringLiteral("Menção"));
    EXPECT_EQ(vista.campos, (QStringList{QStringLiteral("Código"), QStringLiteral("Menção"), QStringLiteral("Norma")}));
    EXPECT_TRUE(vista.consulta.endsWith(QStringLiteral(" Order by Mencao"))) << vista.consulta.toStdString();
    // M07 also contains "isento", but further on in its wording. Only M10 begins with the key, and
    // its capital letter does not prevent the match.
    EXPECT_EQ(vista.codigos, (QStringList{QStringLiteral("M10")}));
    EXPECT_EQ(f.txtCodigo->text(), QStringLiteral("M10"));
    EXPECT_EQ(f.lblCodigo->text(), QStringLiteral("Isenção nas exportações"));
}

// The VAT-exemption windows' call: a disabled box out of sight, no label.
TEST_F(PesquisaServico, WithoutALabelOnlyTheBoxIsWritten)
{
    exec(QStringLiteral("insert into TabMotivosIseIva (Codigo,Mencao) values ('M07','Isento'),('M10','Exportação')"));
    QWidget janela;
    QLineEdit txtTempMotivoIse(&janela);
    // A disabled box far off the screen shows that the member can write its result without the
    // user being able to reach the control.
    txtTempMotivoIse.setEnabled(false);
    txtTempMotivoIse.move(-2000, -2000);
    janela.show();
    struct Caso {
        int escolha;
        const char *caixa;
    };
    // An escolha of 0 means closing the grid without choosing; 2 picks the second row, M10.
    for (const Caso c : {Caso{2, "M10"}, Caso{0, ""}}) {
        txtTempMotivoIse.clear();
        GrelhaVista vista;
        esperaGrelha(vista, [&c](WPesquisaNOVA &g) {
            if (c.escolha)
                escolhe(g, c.escolha);
            else
                fecha(g);
        });
        wd::lookups::gPesquisaTabelas().MotivosIseIva(&txtTempMotivoIse, nullptr, true);
        EXPECT_EQ(vista.chave, QString());
        EXPECT_EQ(vista.campo, QStringLiteral("Código"));
        EXPECT_EQ(vista.codigos, (QStringList{QStringLiteral("M07"), QStringLiteral("M10")}));
        EXPECT_EQ(txtTempMotivoIse.text(), QString::fromLatin1(c.caixa));
    }
    // A typed code is checked all the same.
    bool mostra = false;
    QString sql;
    // The lower-case code finds its row and the box ends with the spelling stored in the table.
    txtTempMotivoIse.setText(QStringLiteral("m07"));
    wd::lookups::gPesquisaTabelas().MotivosIseIva(&txtTempMotivoIse, nullptr, mostra, sql);
    EXPECT_EQ(txtTempMotivoIse.text(), QStringLiteral("M07"));
    prompts().expectMessage(QStringLiteral("Motivo de Isenção do IVA Inexistente!"), wd::forms::vbOK);
    txtTempMotivoIse.setText(QStringLiteral("x"));
    // The first check left its own condition in sql. Kept there, it would be passed on as an extra
    // condition for the next code.
    sql.clear();
    wd::lookups::gPesquisaTabelas().MotivosIseIva(&txtTempMotivoIse, nullptr, mostra, sql);
    EXPECT_EQ(txtTempMotivoIse.text(), QString());
}

} // namespace pesquisa_servico_test
