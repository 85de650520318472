// The lookup's steps on the shipping modes (Expedicoes), through an entry
// form as a person uses it.

#include "lookup_fixture.h"

#include "lookups/lookup_engine.h"
#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace lookup_engine_test {

using wd::test::FormularioPesquisa;
using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;

// Works on a table of six rows, of which five can be found. Code 009 has NumRegisto 0 and must be
// refused when typed and left out of the grid. Its description, Sexta, also starts with "se", so a
// description search that forgot the NumRegisto condition would list it.
class MotorExpedicoes : public wd::test::LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // The table as another program of the suite may leave it, with a row
        // whose NumRegisto is 0 (not a real row).
        exec(QStringLiteral("drop table TabExpedicoes"));
        exec(QStringLiteral("create table TabExpedicoes (NumRegisto numeric(18,0) NULL, Codigo varchar(5) NULL, "
                            "Descricao varchar(50) NULL)"));
        exec(QStringLiteral("insert into TabExpedicoes (NumRegisto,Codigo,Descricao) values (1,'007','Sete'),"
                            "(2,'012','Doze'),(3,'020','Segunda Via'),(4,'ABC','Letras'),(5,'O''B','Apóstrofo'),"
                            "(0,'009','Sexta')"));
    }
    // `mostra` and `sql` are passed on by reference, so the form can keep what the lookup left in
    // them. "(nenhuma)" is the label's text when no row is chosen.
    FormularioPesquisa &expedicoes()
    {
        return formulario([this](QLineEdit &txt, QLabel &lbl, bool &mostra, QString &sql) {
            pt().Expedicoes(&txt, &lbl, mostra, sql, QStringLiteral("(nenhuma)"));
        });
    }
};

// The typed text is trimmed and padded with zeros to three characters, so " 7 " is looked up as
// 007, while 12345 is longer and stays whole. The condition holds the typed form and the box takes
// the row's: abc is searched as 'abc' and shown as ABC. Quotes are doubled, which keeps the whole
// text inside the literal. An empty text is no error and gives the default label.
TEST_F(MotorExpedicoes, ATypedCodeIsPaddedCheckedAndDescribed)
{
    struct Caso {
        const char *escrito;
        const char *caixa;
        const char *etiqueta;
        const char *sql;         // strSQL_Adicional after the call
        const char *mensagem;    // the not-found box, or nullptr
    };
    const Caso casos[] = {
        {" 7 ", "007", "Sete", " And Codigo='007'", nullptr},
        {"9", "", "(nenhuma)", " And Codigo='009'", "Expedição Inexistente"}, // NumRegisto 0
        {"12345", "", "(nenhuma)", " And Codigo='12345'", "Expedição Inexistente"},
        {"abc", "ABC", "Letras", " And Codigo='abc'", nullptr},
        {"O'B", "O'B", "Apóstrofo", " And Codigo='O''B'", nullptr},
        {"0' or '1'='1", "", "(nenhuma)", " And Codigo='0'' or ''1''=''1'", "Expedição Inexistente"},
        {"", "", "(nenhuma)", " And Codigo=''", nullptr},
    };
    FormularioPesquisa &f = expedicoes();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        // A text no case expects, so a label the lookup failed to write is noticed.
        f.lblCodigo->setText(QStringLiteral("antes"));
        // The answer must be queued before the typing, because the message appears while the box
        // is losing the focus.
        if (c.mensagem)
            prompts().expectMessage(QString::fromUtf8(c.mensagem), wd::forms::vbOK);
        escreveESai(f, QString::fromUtf8(c.escrito));
        EXPECT_EQ(f.txtCodigo->text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(f.lblCodigo->text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(f.ultimoSqlAdicional, QString::fromUtf8(c.sql));
        EXPECT_FALSE(f.ultimoMostraBrowse);
        if (c.mensagem) {
            // The records pile up over the cases, so the last one belongs to this case.
            const auto &r = prompts().records().last();
            EXPECT_EQ(r.text, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(r.style, wd::forms::vbCritical | wd::forms::vbOKOnly);
            EXPECT_EQ(f.focusWidget(), f.txtCodigo) << "the focus is back in the box";
        }
    }
    // No typed text has changed the table: the five real rows are still there.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from TabExpedicoes where NumRegisto>0")).at(0).at(0),
              QStringLiteral("5"));
    wd::test::saveScreenshot(f, QStringLiteral("frmTestePesquisa"));
}

TEST_F(MotorExpedicoes, AnEmptyBoxRunsNoQuery)
{
    FormularioPesquisa &f = expedicoes();
    // A query would fail and keep the label; none runs, so the label is
    // emptied and shows the default.
    exec(QStringLiteral("drop table TabExpedicoes"));
    f.lblCodigo->setText(QStringLiteral("antes"));
    escreveESai(f, QString());
    EXPECT_EQ(f.lblCodigo->text(), QStringLiteral("(nenhuma)"));
    // The condition is added even though no query uses it.
    EXPECT_EQ(f.ultimoSqlAdicional, QStringLiteral(" And Codigo=''"));
}

// The padding comes before the query, so 007 stays in the box when the query fails. A code that is
// not found, by contrast, clears the box and resets the label.
TEST_F(MotorExpedicoes, AQueryThatCannotRunKeepsThePaddedCodeAndTheLabel)
{
    FormularioPesquisa &f = expedicoes();
    f.lblCodigo->setText(QStringLiteral("antes"));
    wd::gConnEmpresa().Close();
    escreveESai(f, QStringLiteral("7"));
    EXPECT_EQ(f.txtCodigo->text(), QStringLiteral("007"));
    EXPECT_EQ(f.lblCodigo->text(), QStringLiteral("antes"));
    EXPECT_TRUE(prompts().records().isEmpty()) << "no box";
}

// The lookup appends its condition to what `sql` already holds. On the second call the row must
// have code 007 and 012 at once, so 12 is refused although it exists as Doze. Callers therefore
// need an empty text for each lookup, as the entry form provides.
TEST_F(MotorExpedicoes, OneConditionReusedForTwoCodesFindsNothing)
{
    QLineEdit txt;
    QLabel lbl;
    QString sql;
    bool mostra = false;
    txt.setText(QStringLiteral("7"));
    pt().Expedicoes(&txt, &lbl, mostra, sql);
    EXPECT_EQ(lbl.text(), QStringLiteral("Sete"));
    prompts().expectMessage(QStringLiteral("Expedição Inexistente"), wd::forms::vbOK);
    txt.setText(QStringLiteral("12"));
    mostra = false;
    pt().Expedicoes(&txt, &lbl, mostra, sql);
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='007' And Codigo='012'"));
    EXPECT_EQ(txt.text(), QString());
}

// A leading backslash searches by description and a slash by code, with the rest of the text as
// the key; the button ignores the typed 12 and lists everything by code. Rows are sorted by the
// field searched: "se" gives Segunda Via (020) and then Sete (007), so choice 2 puts 007 in the
// box. Closing the grid empties the box and brings back the default label.
TEST_F(MotorExpedicoes, PrefixesAndTheButtonOpenTheGrid)
{
    struct Caso {
        const char *escrito;
        bool botao;            // "..." instead of Tab
        const char *chave;
        const char *campo;
        QStringList codigos;
        int escolha;           // 0: closed
        const char *caixa;
        const char *etiqueta;
    };
    const Caso casos[] = {
        {"\\se", false, "se", "Descrição", {"020", "007"}, 2, "007", "Sete"},
        {"\\", false, "", "Descrição", {"O'B", "012", "ABC", "020", "007"}, 2, "012", "Doze"},
        {"/0", false, "0", "Código", {"007", "012", "020"}, 3, "020", "Segunda Via"},
        {"12", true, "", "Código", {"007", "012", "020", "ABC", "O'B"}, 4, "ABC", "Letras"},
        {"/0", false, "0", "Código", {"007", "012", "020"}, 0, "", "(nenhuma)"},
    };
    FormularioPesquisa &f = expedicoes();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        // A new one for each case, since the codes are appended to its list.
        GrelhaVista vista;
        // Must be set up before the key or click, because the grid opens and is answered during
        // that step.
        esperaGrelha(vista, [&c](WPesquisaNOVA &g) {
            if (c.escolha)
                escolhe(g, c.escolha);
            else
                fecha(g);
        });
        f.lblCodigo->setText(QStringLiteral("antes"));
        if (c.botao)
            escreveEProcura(f, QString::fromUtf8(c.escrito));
        else
            escreveESai(f, QString::fromUtf8(c.escrito));
        EXPECT_TRUE(vista.aberta);
        EXPECT_EQ(vista.chave, QString::fromUtf8(c.chave));
        EXPECT_EQ(vista.campo, QString::fromUtf8(c.campo));
        EXPECT_EQ(vista.codigos, c.codigos);
        EXPECT_EQ(f.txtCodigo->text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(f.lblCodigo->text(), QString::fromUtf8(c.etiqueta));
        // Leaving the box passes false, so for the prefixes it is the lookup that turned this to
        // true.
        EXPECT_TRUE(f.ultimoMostraBrowse);
        EXPECT_EQ(f.ultimoSqlAdicional, QString()) << "a browse adds no code condition";
        EXPECT_EQ(f.focusWidget(), f.txtCodigo);
    }
}

TEST_F(MotorExpedicoes, TheGridIsCalledWithTheMembersTexts)
{
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
    QLineEdit txt;
    QLabel lbl;
    txt.setText(QStringLiteral("\\se"));
    pt().Expedicoes(&txt, &lbl);
    EXPECT_EQ(vista.caption, QStringLiteral("Pesquisa de Registos"));
    EXPECT_EQ(vista.campos, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
    // Compared character by character, double spaces included. The key gets a % at its end alone,
    // so it matches the start of the description.
    EXPECT_EQ(vista.consulta, QStringLiteral("Select Top 500  Codigo,Descricao from TabExpedicoes  With (NoLock)  Where "
                                             "TabExpedicoes.NumRegisto>0  and Descricao like 'se%'  Order by Descricao"));
    // Left out, Mostra_Browse is true: the call browsed.
    EXPECT_TRUE(vista.aberta);
}

// A connection of the call's own is closed on every path; one that does not
// open either ends the call with both controls empty or lets it go on.
TEST_F(MotorExpedicoes, TheCallsOwnConnectionIsClosedOnEveryPath)
{
    // zerar(3) gives the padding to three characters seen in the cases, 7 to 007.
    static const wd::lookups::DefinicaoPesquisa d = wd::lookups::tabelaDeCodigos(
        QStringLiteral("TabExpedicoes"), QStringLiteral(" "), wd::lookups::zerar(3), QStringLiteral("Expedição Inexistente"));
    // `abre` is what the opening function reports, and `termina` says whether a failed opening
    // ends the call. With 7 and no connection, true leaves box and label empty; false goes on to
    // pad the code to 007 and leaves the label at "antes".
    struct Caso {
        const char *escrito;
        bool mostra;
        bool abre;
        bool termina;
        const char *caixa;
        const char *etiqueta;
    };
    const Caso casos[] = {
        {"7", false, true, false, "007", "Sete"},
        {"", false, true, false, "", "(nenhuma)"},
        {"8", false, true, false, "", "(nenhuma)"},   // not found
        {"\\x", false, true, false, "", "(nenhuma)"}, // a browse, closed
        {"7", false, false, true, "", ""},            // not opened: the call ends
        {"7", false, false, false, "007", "antes"},   // not opened: unchecked
    };
    for (const Caso &c : casos) {
        // The code 7 occurs in three cases, so the trace adds what tells them apart.
        SCOPED_TRACE(std::string(c.escrito) + (c.abre ? " abre" : " falha") + (c.termina ? " termina" : ""));
        QLineEdit txt(QString::fromUtf8(c.escrito));
        QLabel lbl(QStringLiteral("antes"));
        bool mostra = c.mostra;
        QString sql;
        // Stays empty when the opening fails, which skips the state check below. The copy shares
        // its connection with the one the lookup holds, so closing that one shows here.
        std::optional<wd::ado::Connection> aberta;
        wd::lookups::ChamadaPesquisa chamada(&txt, &lbl, mostra, sql, QStringLiteral("(nenhuma)"));
        chamada.ligacaoPropria = wd::lookups::ChamadaPesquisa::LigacaoPropria{
            [&](wd::ado::Connection &conn) {
                if (!c.abre)
                    return false;
                conn.Open(connectionText());
                aberta = conn;
                return true;
            },
            c.termina};
        // 8 becomes 008, which the table does not have, so this case alone brings up the refusal.
        if (QByteArray(c.escrito) == "8")
            prompts().expectMessage(QStringLiteral("Expedição Inexistente"), wd::forms::vbOK);
        // Declared outside the condition because the grid's callback fills it later, inside
        // executaPesquisa().
        GrelhaVista vista;
        if (QByteArray(c.escrito).startsWith('\\'))
            esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
        wd::lookups::executaPesquisa(d, chamada);
        EXPECT_EQ(txt.text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
        if (aberta) {
            EXPECT_EQ(aberta->State(), wd::ado::adStateClosed);
        }
        EXPECT_EQ(chamada.ligacao, nullptr) << "the call's connection is not left behind";
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
}

} // namespace lookup_engine_test
