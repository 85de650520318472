/*
 * Drives the server-list editor with simulated clicks and keys, then checks the rows it shows and
 * the numbered settings it leaves behind. The fixture writes entries 1, 2 and 5 before a test
 * opens the form, so the gap at 3 and 4 is there for the save to close. A test finds the controls
 * by name, edits through them, closes the form, and reads the settings back one by one or through
 * leListaServidores. Stored passwords are compared by deciphering them with the fixture's key.
 */
#include "servidores_fixture.h"

#include "core/ciphers/encripta.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_fixture.h"
#include "session/servers/frm_sel_empresas_validacao.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using wd::session::frmSelEmpresas_Validacao;
using wd::test::ListaServidoresLimpa;

// The list is held in an optional so that it is built once the base SetUp has run, not together
// with the fixture object.
class EditorServidores : public wd::test::FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        m_lista.emplace();
        // Passwords are written already enciphered, as the settings hold them. GAMA is not edited
        // in the first test, so "g5" must still decipher after its entry has been renumbered.
        ListaServidoresLimpa::escreve(1, QStringLiteral("ALFA"), QStringLiteral("sa"), cifra(QStringLiteral("a1")));
        ListaServidoresLimpa::escreve(2, QStringLiteral("BETA"), {}, {}, QStringLiteral("Win"));
        ListaServidoresLimpa::escreve(5, QStringLiteral("GAMA"), QStringLiteral("g"), cifra(QStringLiteral("g5")));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base is torn down while the list still exists, and the list
        // goes last.
        FormsTest::TearDown();
        m_lista.reset();
    }

    // Must use the same first argument and key as decifra(), or the stored texts could not be read
    // back. Each call has its own clsEncripta, so nothing carries over from one text to the next.
    static QString cifra(const QString &texto)
    {
        wd::clsEncripta c;
        return c.Encripta(0, ListaServidoresLimpa::kChave, texto);
    }
    static QString decifra(const QString &texto)
    {
        wd::clsEncripta c;
        return c.Desencripta(0, ListaServidoresLimpa::kChave, texto);
    }

    // SetUp has already written the entries when this runs, so the form opens on them. The
    // reference is to the registry's form, not to a local one, and stays usable after the return.
    frmSelEmpresas_Validacao &abre()
    {
        auto &form = wd::forms::global<frmSelEmpresas_Validacao>();
        form.showForm();
        showActive(form);
        return form;
    }
    // EXPECT is used because ASSERT needs a function returning void. A control that is not found
    // is therefore named in the output, and null goes back to the caller.
    template <class T> static T *c(frmSelEmpresas_Validacao &f, const char *nome)
    {
        T *w = f.control<T>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static void clica(frmSelEmpresas_Validacao &f, const char *botao)
    {
        QTest::mouseClick(c<QPushButton>(f, botao), Qt::LeftButton);
        settle();
    }
    // Return goes to the same box that received the text, so a focus check made afterwards shows
    // where the form itself moved the focus.
    static void escreveEEnter(QLineEdit *box, const QString &texto)
    {
        typeText(box, texto);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    }
    // Rows count from 1 up to and including itemCount(). Without a match the selection stays as it
    // was; with two equal names the last would be selected, as the loop does not stop.
    static void seleciona(wd::forms::ListView *lista, const QString &servidor)
    {
        for (int i = 1; i <= lista->itemCount(); ++i)
            if (lista->text(i) == servidor)
                lista->setSelectedItem(i);
    }
    // Joins name, column 1 and column 3, and leaves out column 2, which holds the enciphered
    // password. An entry without a login keeps its empty place, as in "BETA||Win".
    static QStringList linhas(wd::forms::ListView *lista)
    {
        QStringList r;
        for (int i = 1; i <= lista->itemCount(); ++i)
            r << lista->text(i) + u'|' + lista->subItem(i, 1) + u'|' + lista->subItem(i, 3);
        return r;
    }

private:
    std::optional<ListaServidoresLimpa> m_lista;
};

// One session on one form, where each step relies on the rows left by the one before: three rows,
// four with DELTA, and three again once BETA is removed. The fixed row numbers below hold only in
// this order.
TEST_F(EditorServidores, APersonAddsAltersRemovesAndClosingSavesTheListWithoutGaps)
{
    auto &f = abre();
    auto *lista = c<wd::forms::ListView>(f, "lvwDBases");
    auto *painel = c<QFrame>(f, "fraDados");
    auto *servidor = c<QLineEdit>(f, "txtServidor");
    auto *login = c<QLineEdit>(f, "txtLogin");
    auto *password = c<QLineEdit>(f, "txtPassword");
    EXPECT_EQ(f.caption(), QStringLiteral("Definição de Autenticações"));
    EXPECT_EQ(linhas(lista), (QStringList{QStringLiteral("ALFA|sa|SQL"), QStringLiteral("BETA||Win"),
                                          QStringLiteral("GAMA|g|SQL")}));
    EXPECT_EQ(lista->columnWidthTwips(3), 0) << "the enciphered password is never seen";
    EXPECT_FALSE(painel->isVisible());
    wd::test::saveScreenshot(f, QStringLiteral("frmSelEmpresas_Validacao_lista"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    for (QWidget *w : {static_cast<QWidget *>(lista), static_cast<QWidget *>(servidor),
                       static_cast<QWidget *>(password), static_cast<QWidget *>(c<QPushButton>(f, "cmdGravar"))})
        EXPECT_EQ(wd::forms::tag(w), QStringLiteral("1")) << w->objectName().toStdString();

    // A new entry whose name is already there, but for blanks and case.
    clica(f, "cmdAdicionar");
    EXPECT_EQ(f.modo(), QStringLiteral("N"));
    EXPECT_TRUE(painel->isVisible());
    EXPECT_FALSE(c<QGroupBox>(f, "fraGeral")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), servidor);
    escreveEEnter(servidor, QStringLiteral("  alfa "));
    EXPECT_EQ(QApplication::focusWidget(), login) << "Enter moves to the next box";
    escreveEEnter(login, QStringLiteral("novo"));
    typeText(password, QStringLiteral("se'gredo"));
    // The answer has to be queued before the click, since the click is what raises the message.
    prompts().expectMessage(QStringLiteral("Servidor já Existente!"), wd::forms::vbOK);
    clica(f, "cmdGravar");
    // A refused save keeps the panel and what was typed: only the name is retyped below, yet DELTA
    // is stored with "novo" and its password.
    EXPECT_TRUE(painel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), servidor);
    EXPECT_EQ(lista->itemCount(), 3);

    // The name corrected: stored trimmed, with the password enciphered.
    servidor->clear();
    typeText(servidor, QStringLiteral(" DELTA "));
    clica(f, "cmdGravar");
    EXPECT_FALSE(painel->isVisible());
    EXPECT_TRUE(servidor->text().isEmpty() && login->text().isEmpty() && password->text().isEmpty());
    EXPECT_EQ(lista->text(4), QStringLiteral("DELTA"));
    EXPECT_EQ(decifra(lista->subItem(4, 2)), QStringLiteral("se`gredo")) << "the apostrophe is typed as a backquote";

    // Altering ALFA without typing the password stores an empty one.
    seleciona(lista, QStringLiteral("ALFA"));
    clica(f, "cmdAlterar");
    EXPECT_EQ(f.modo(), QStringLiteral("A"));
    EXPECT_EQ(servidor->text(), QStringLiteral("ALFA"));
    // The name cannot be changed while altering, so the focus starts on the login.
    EXPECT_FALSE(servidor->isEnabled());
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), login);
    // Selecting first makes the typed text replace the login already in the box; otherwise the
    // result could mix "sa" and "outro".
    login->selectAll();
    typeText(login, QStringLiteral("outro"));
    clica(f, "cmdGravar");
    EXPECT_EQ(lista->subItem(1, 1), QStringLiteral("outro"));
    EXPECT_EQ(lista->subItem(1, 2), QString());

    // Removing: "Não" keeps the row, "Sim" removes it.
    seleciona(lista, QStringLiteral("BETA"));
    prompts().expectWindowButton(QStringLiteral("Confirma a Eliminação?"), QStringLiteral("Não"));
    clica(f, "cmdEliminar");
    EXPECT_EQ(lista->itemCount(), 4);
    prompts().expectWindowButton(QStringLiteral("Confirma a Eliminação?"), QStringLiteral("Sim"));
    clica(f, "cmdEliminar");
    // With BETA gone, GAMA moves from row 3 to 2 and DELTA from 4 to 3. These row positions become
    // the entry numbers at closing.
    EXPECT_EQ(linhas(lista), (QStringList{QStringLiteral("ALFA|outro|SQL"), QStringLiteral("GAMA|g|SQL"),
                                          QStringLiteral("DELTA|novo|SQL")}));

    // Closed by its close box: saved as entries 1 to 3, entry 5 gone.
    f.close();
    settle();
    EXPECT_EQ(ListaServidoresLimpa::valor(QStringLiteral("1Login")), QStringLiteral("outro"));
    EXPECT_EQ(ListaServidoresLimpa::valor(QStringLiteral("1Password")), QString());
    EXPECT_EQ(ListaServidoresLimpa::valor(QStringLiteral("2Servidor")), QStringLiteral("GAMA"));
    EXPECT_EQ(decifra(ListaServidoresLimpa::valor(QStringLiteral("2Password"))), QStringLiteral("g5"));
    EXPECT_EQ(ListaServidoresLimpa::valor(QStringLiteral("3Servidor")), QStringLiteral("DELTA"));
    // Looks for "gredo", the part after the quote, so clear text would be found whether the
    // apostrophe had been replaced or not.
    const QString guardada = ListaServidoresLimpa::valor(QStringLiteral("3Password"));
    EXPECT_FALSE(guardada.contains(QStringLiteral("gredo")));
    EXPECT_EQ(decifra(guardada), QStringLiteral("se`gredo"));
    // "<nada>" stands for a setting that does not exist, unlike 1Password above, which exists and
    // is empty.
    EXPECT_EQ(ListaServidoresLimpa::valor(QStringLiteral("5Servidor")), QStringLiteral("<nada>"));
    EXPECT_EQ(ListaServidoresLimpa::valor(QStringLiteral("4Servidor")), QStringLiteral("<nada>"));
}

TEST_F(EditorServidores, MissingBoxesKeepThePanelOpenAndWindowsEntriesHaveNoCredentials)
{
    auto &f = abre();
    auto *lista = c<wd::forms::ListView>(f, "lvwDBases");
    auto *servidor = c<QLineEdit>(f, "txtServidor");
    auto *login = c<QLineEdit>(f, "txtLogin");
    auto *password = c<QLineEdit>(f, "txtPassword");
    clica(f, "cmdAdicionar");

    // No message for a blank server or, under SQL authentication, a blank login.
    typeText(servidor, QStringLiteral("   "));
    // Three blanks count as no name, so the save is refused and the focus stays here. With the
    // name filled in, the next refusal moves to the login, and neither attempt adds a row.
    clica(f, "cmdGravar");
    EXPECT_EQ(QApplication::focusWidget(), servidor);
    servidor->clear();
    typeText(servidor, QStringLiteral("EPSILON"));
    clica(f, "cmdGravar");
    EXPECT_EQ(QApplication::focusWidget(), login);
    EXPECT_EQ(lista->itemCount(), 3);

    // Both boxes are filled first, so finding them empty afterwards shows that choosing Windows
    // clears them.
    typeText(login, QStringLiteral("x"));
    typeText(password, QStringLiteral("y"));
    QTest::mouseClick(c<QRadioButton>(f, "optAutenticaWindows"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(login->text().isEmpty());
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_FALSE(login->isEnabled());
    wd::test::saveScreenshot(f, QStringLiteral("frmSelEmpresas_Validacao"));
    clica(f, "cmdGravar");
    EXPECT_EQ(linhas(lista).last(), QStringLiteral("EPSILON||Win"));
    EXPECT_EQ(lista->subItem(4, 2), QString());

    // Altering a Windows entry shows its option; back to SQL the boxes open again.
    const QPoint beta = lista->visualRect(lista->model()->index(1, 0)).center();
    // Model rows count from 0, so index 1 is BETA, which is row 2 for text() and subItem(). The
    // rectangle is in viewport coordinates, hence the clicks go to the viewport. The double click
    // opens the entry in mode "A", as cmdAlterar does.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, beta);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, beta);
    settle();
    EXPECT_EQ(f.modo(), QStringLiteral("A"));
    EXPECT_TRUE(c<QRadioButton>(f, "optAutenticaWindows")->isChecked());
    QTest::mouseClick(c<QRadioButton>(f, "optAutenticaSQL"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(login->isEnabled());
    clica(f, "cmdCancelar");
    EXPECT_FALSE(c<QFrame>(f, "fraDados")->isVisible());
    EXPECT_TRUE(c<QGroupBox>(f, "fraGeral")->isEnabled());

    clica(f, "cmdFechar");
    const QList<wd::session::EntradaServidor> lidas = wd::session::leListaServidores(100);
    // ASSERT, because lidas[3] would be out of range in a shorter list. ALFA, BETA and GAMA come
    // first, so index 3 is the added EPSILON.
    ASSERT_EQ(lidas.size(), 4);
    EXPECT_EQ(lidas[3].servidor, QStringLiteral("EPSILON"));
    EXPECT_EQ(lidas[3].tipoAutenticacao.toUpper(), QStringLiteral("WIN"));
    EXPECT_TRUE(lidas[3].login.isEmpty() && lidas[3].password.isEmpty());
}

} // namespace
