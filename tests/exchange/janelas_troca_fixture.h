/*
 * Puts the database and the global form state into a known condition, then drives the forms
 * through their entry call and through mouse clicks. SetUp builds on the document fixture's own
 * set-up and leaves one sales document with one line ready to send. exporta passes it to the
 * shared form, the lookup helpers reach child controls by object name, and the outbox count shows
 * what was posted. Forms, pointer and search hooks outlive a single test, so TearDown resets them
 * before the base fixture goes.
 */
#pragma once

// The exchange windows' tests: the company of the document messages with
// its transaction types listed, the user's rights, a delegate partner, and
// the steps a person takes in the windows (type, Tab, click).

#include "documentos_fixture.h"

#include "exchange/windows/frm_quelt_com_net_exporta.h"
#include "platform/app_info.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/settings/settings_store.h"
#include "support/screenshot.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/search/search_grid_services.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace wd::test {

class JanelasTrocaTest : public DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        // The windows' settings as a first use finds them.
        for (const char *janela : {"frmQueltComNet_Exporta", "frmComNetMandaFicheiros"})
            settings::deleteSetting(appName(), QString::fromLatin1(janela));
        // Emptying the whole struct first drops hooks left by an earlier test; the accent option
        // then answers false and saving it does nothing.
        ui::searchGridServices() = {};
        ui::searchGridServices().loadIgnoreAccents = [] { return false; };
        ui::searchGridServices().saveIgnoreAccents = [](bool) {};
        exec(QString::fromUtf8("insert into QueltComNet_TiposTransaccoes (Codigo,DescricaoEnvia) values "
                               "('0002','Documento de venda'),('1006','Ficheiro livre'),('5019','Tabela do portal'),"
                               "('5020','Estado da encomenda'),('9000','Identificação'),('9009','Tabelas')"));
        // User 01 gets 0002, 1006 and 5020, user 02 just 5019, while 9000 and 9009 are listed
        // without a right for either, so tests have both granted and withheld types.
        exec(QStringLiteral("insert into QueltComNet_ConfigUtil (Utilizador,TipoTransaccao) values "
                            "('01','0002'),('01','1006'),('01','5020'),('02','5019')"));
        exec(QStringLiteral("update TabTipoMov set AfectaCli='D+' where Codigo='FAC'"));
        documentoVenda();
        linhaVenda(linhaExemplo(1));
    }

    void TearDown() override
    {
        // Forms are cleared first, and their deferred deletes are flushed at once, so that no
        // widget waiting for deletion outlives the base fixture's tear-down.
        forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::setMousePointer(forms::MousePointer::Default);
        ui::searchGridServices() = {};
        DocumentosTest::TearDown();
    }

    // Exporta_Documento as a module calls it, with no list and no attachments.
    static void exporta(const QString &codigo, const QString &entidade, const QString &tipoDoc,
                        const QString &numero, const QString &data, const QString &cliFor, bool mostra,
                        const QString &texto = {})
    {
        forms::global<exchange::frmQueltComNet_Exporta>().Exporta_Documento(
            codigo, entidade, tipoDoc, numero, data, texto, cliFor, false, nullptr, QString(), QString(), QString(),
            QString(), QString(), mostra);
    }
    static void vendaAoCliente(bool mostra, const QString &data = QStringLiteral("15-01-2025"))
    {
        exporta(QStringLiteral("0002"), QStringLiteral("C001"), QStringLiteral("FAC"), QStringLiteral("00000001"),
                data, QStringLiteral("C"), mostra);
    }

    static void settle() { test::settle(); }
    // A missing control marks the test as failed but the null is still returned, so callers must
    // check it before use, as clica does.
    template <class T> static T *em(QWidget &janela, const char *nome)
    {
        T *c = janela.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    static void clica(QWidget &janela, const char *nome)
    {
        auto *b = em<QAbstractButton>(janela, nome);
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // Tries label, line edit and plain text edit in that order; the first type holding the name
    // wins. With none, the test fails and the text is empty.
    static QString texto(QWidget &janela, const char *nome)
    {
        if (auto *l = janela.findChild<QLabel *>(QString::fromLatin1(nome)))
            return l->text();
        if (auto *t = janela.findChild<QLineEdit *>(QString::fromLatin1(nome)))
            return t->text();
        if (auto *p = janela.findChild<QPlainTextEdit *>(QString::fromLatin1(nome)))
            return p->toPlainText();
        ADD_FAILURE() << "no text control " << nome;
        return {};
    }

    int linhasCaixaSaida() { return static_cast<int>(caixaSaida(QStringLiteral("NumRegisto")).size()); }
};

} // namespace wd::test
