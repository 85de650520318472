/*
 * Prepares a company and drives the exemption-reason windows in it as a person would. SetUp fills
 * the tables and swaps the signing hooks for a recorder, and TearDown puts them back. A test
 * inserts a row with documento(), announces with janela() or informacao() how the coming window is
 * to be answered, and then opens it; inside the answer, ve(), escolhe() and clica() read and work
 * the window. Afterwards motivosDe() shows the stored reasons and controlos the control values
 * that were asked for.
 */
#pragma once

// A company for the exemption-reason dialogs: reasons, VAT codes with and
// without defaults (one default that is not a reason), document types of
// both sides, and a recording control value in place of the signing's.

#include "core/session/session_state.h"
#include "posting/closing/assinatura_fecho.h"
#include "posting/closing/frm_motivo_ise_janela.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/units.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/controls/sel_opta.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace wd::test {

// The signing hooks are shared by the whole process, so a derived class that overrides SetUp or
// TearDown must call these, or the recorder is missing or outlives its test.
class MotivosIseTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // M99 has a semicolon inside its mention, so code that splits such texts at semicolons
        // would show up with it.
        exec(QStringLiteral("insert into TabMotivosIseIva (Codigo, Descricao, Mencao) values "
                            "('M07', 'Isento', 'Isento Artigo 9.º do CIVA'), ('M01', 'Artigo 16', 'Artigo 16.º n.º 6'), "
                            "('M99', 'Não sujeito', 'Não sujeito; não tributado')"));
        exec(QStringLiteral("insert into TabIva (Codigo, Descricao, Taxa, MotivoIseIva) values "
                            "('N', 'Taxa normal', 23, ''), ('I', 'Isento', 0, 'M07'), ('L', 'Isento sem motivo', 0, ''), "
                            "('Z', 'Isento de motivo errado', 0, 'XX9'), ('J', 'Reduzida', 6, 'M99')"));
        exec(QStringLiteral("insert into TabTipoMov (Codigo, Descricao, TipoMovClassifica, Modulo, MotivoIseIVA) values "
                            "('FTC', 'Factura', 'FT', 'FC', 'M01'), ('FSD', 'Factura sem motivo', 'FT', 'FC', ''), "
                            "('RCC', 'Recibo', 'RC', 'FC', 'M01'), ('STK', 'Stock', 'FT', 'ST', 'M01'), "
                            "('VFA', 'Factura fornecedor', 'FT', 'FF', 'M01'), ('VSD', 'Factura sem motivo', 'FT', 'FO', ''), "
                            "('VRC', 'Recibo fornecedor', 'RC', 'FF', '')"));
        // The whole set of hooks is emptied, not just the one replaced below, so no other signing
        // hook from before stays in force during a test.
        m_antes = std::exchange(posting::fecho::assinaturaFecho(), {});
        posting::fecho::assinaturaFecho().GerarControloDocumento =
            [this](bool gravar, ado::Connection &, QString &tipo, QString &numero, const QString &ano, bool log) {
                // An entry reads like FTC/00000005/2024, with LOG added for the log copy and then
                // sem gravar when nothing is to be saved. It is recorded before the failure check,
                // so a failed call appears in the list too.
                controlos << (tipo + u'/' + numero + u'/' + ano + (log ? QStringLiteral(" LOG") : QString())
                              + (gravar ? QString() : QStringLiteral(" sem gravar")));
                if (controlos.last() == controloQueFalha) {
                    // As the signing fails: an empty value, the reason left.
                    gUltimaMensagemErro() = kMotivoControlo;
                    return QString();
                }
                return QStringLiteral("CTRL");
            };
    }
    void TearDown() override
    {
        // Forms go first, and their deferred deletions are run at once, so that they are destroyed
        // while the session still exists. The hooks follow, because the recorder holds a pointer
        // to this fixture.
        forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        posting::fecho::assinaturaFecho() = m_antes;
        CompanySessionTest::TearDown();
    }

    // The system's texts the dialogs show.
    static inline const QString kFaltaSlot =
        QStringLiteral("Não preencheu pelo menos um dos motivos de isenção do documento.\r"
                       "O preencimento do motivo de isenção do IVA é obrigatório para efeitos de SAF-T PT!");
    static inline const QString kFaltaDoc =
        QStringLiteral("Não preencheu o motivo de isenção do documento.\r"
                       "O preencimento do motivo de isenção do IVA é obrigatório para efeitos de SAF-T PT!");
    static inline const QString kConfirma =
        QStringLiteral("Alteração dos motivos de isenção do documento.\r\nNote que, após a primeira alteração, não "
                       "é possível voltar a alterar os motivos de isenção do IVA no documento!");
    static inline const QString kNaoPossivel =
        QStringLiteral("A alteração dos motivos de isenção não é possível porque os mesmos\r\n"
                       "já foram indicados ou não existe registo de IVA ISENTO neste documento!\r\n");

    // The word NULL is left without quotes and so becomes an SQL Null; an empty text stays an
    // empty string, which lets tests tell the two apart.
    static QString q(const QString &v) { return v == QLatin1String("NULL") ? v : u'\'' + v + u'\''; }

    // A header row (and its log copy when asked): codes, rates and reasons of
    // the four slots; "NULL" stands for Null.
    static void documento(const QString &tabela, const QString &tipo, const QStringList &codigos,
                          const QStringList &taxas, const QStringList &motivos, bool comLog = true)
    {
        // The LOG_ copy gets the same type, number, codes and reasons as the main row, and is left
        // out when comLog is false.
        for (const QString &t : comLog ? QStringList{tabela, QStringLiteral("LOG_") + tabela} : QStringList{tabela}) {
            const bool log = t.startsWith(QLatin1String("LOG_"));
            const bool comTaxas = !log || tabela == QLatin1String("MovCliente");
            QString colunas = QStringLiteral("Tipo, Numero, Ano, TabIva1, TabIva2, TabIva3, TabIva4, TabIva1MotivoIse, "
                                             "TabIva2MotivoIse, TabIva3MotivoIse, TabIva4MotivoIse");
            // The values must follow the order of colunas: type, number and year, then codes, then
            // reasons, then rates. Each list needs exactly four entries, or the insert has more
            // columns than values or the reverse.
            QString valores = q(tipo) + QStringLiteral(", '00000005', '2024'");
            for (const QString &c : codigos)
                valores += QStringLiteral(", ") + q(c);
            for (const QString &m : motivos)
                valores += QStringLiteral(", ") + q(m);
            // Only the main row receives the rates; they are numbers and go in without quotes.
            if (comTaxas && !log) {
                colunas += QStringLiteral(", TaxIva1, TaxIva2, TaxIva3, TaxIva4");
                for (const QString &x : taxas)
                    valores += QStringLiteral(", ") + x;
            }
            exec(QStringLiteral("insert into ") + t + QStringLiteral(" (") + colunas + QStringLiteral(") values (")
                 + valores + u')');
        }
    }
    // The four reasons of a table's row, Null shown as "NULL".
    static QString motivosDe(const QString &tabela)
    {
        // There is no filter, so the table should hold a single row. Reasons M07, empty, Null and
        // empty come out as M07||NULL|, and a table without rows as (sem linha).
        const QList<QStringList> r = CompanySessionTest::rows(
            QStringLiteral("select isnull(TabIva1MotivoIse,'NULL'), isnull(TabIva2MotivoIse,'NULL'), "
                           "isnull(TabIva3MotivoIse,'NULL'), isnull(TabIva4MotivoIse,'NULL') from ")
            + tabela);
        return r.isEmpty() ? QStringLiteral("(sem linha)") : r.first().join(u'|');
    }

    // What a person sees in the window.
    struct Visto {
        // Stays false until ve() has filled the structure, so a test can tell a window that never
        // opened from one that showed nothing.
        bool mostrada = false;
        QList<int> linhas;      // slots shown
        QList<int> topos;       // their tops, twips
        QString gravar;
        bool cancelar = false;
        bool semIva = false;
        int topoSemIva = 0;
        int topoBotoes = 0;
        int altura = 0;
        QString mensagem;
        QStringList escolhas;   // the choosers' keys, 1 to 4
    };
    // The search goes by type as well as name, so a control of another class counts as missing:
    // the test is marked as failed and null is returned.
    template <class T = QWidget> static T *c(QWidget &w, const QString &nome)
    {
        T *x = w.findChild<T *>(nome);
        EXPECT_NE(x, nullptr) << nome.toStdString();
        return x;
    }
    static int topo(QWidget *x) { return posting::fecho::frmMotivoIseJanela::topoTwips(x); }
    static Visto ve(QWidget &w)
    {
        Visto v;
        v.mostrada = true;
        for (int n = 1; n <= 4; ++n) {
            // isHidden() reports whether the frame itself was hidden, whatever the state of its
            // parents. The chooser's key is read for hidden slots too, so escolhas has four
            // entries.
            QWidget *linha = c(w, QStringLiteral("fraTabIva_%1").arg(n));
            if (!linha->isHidden()) {
                v.linhas << n;
                v.topos << topo(linha);
            }
            v.escolhas << c<ui::SelOpta>(w, QStringLiteral("eselMotivoIse_%1").arg(n))->Chave();
        }
        v.gravar = c<QPushButton>(w, QStringLiteral("cmdGravar"))->text();
        v.cancelar = !c(w, QStringLiteral("cmdCancelar"))->isHidden();
        QWidget *semIva = c(w, QStringLiteral("fraDocSemIVA"));
        v.semIva = !semIva->isHidden();
        v.topoSemIva = topo(semIva);
        v.topoBotoes = topo(c(w, QStringLiteral("fraBotoes")));
        // The cast is unchecked, so ve() may be given only a frmMotivoIseJanela.
        v.altura = static_cast<posting::fecho::frmMotivoIseJanela &>(w).alturaJanelaTwips();
        v.mensagem = c<QLabel>(w, QStringLiteral("lblMsg"))->text();
        return v;
    }
    // Chooses the entry of a key in a chooser as a person does: the list
    // focused, moved down to it.
    static void escolhe(QWidget &w, const QString &chooser, const QString &chave)
    {
        auto *e = c<ui::SelOpta>(w, chooser);
        const int alvo = e->keys().indexOf(chave);
        // An unknown key would give -1 and a loop that never ends. The assertion leaves only this
        // helper, and the calling test goes on.
        ASSERT_GE(alvo, 0) << chave.toStdString();
        QComboBox *lista = e->list();
        lista->setFocus();
        QCoreApplication::processEvents();
        // The entries are walked one key press at a time, so going from the first to the third
        // takes two presses of Down and the list passes through the second.
        while (lista->currentIndex() != alvo)
            QTest::keyClick(lista, lista->currentIndex() < alvo ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
    }
    static void clica(QWidget &w, const char *botao)
    {
        QTest::mouseClick(c(w, QString::fromLatin1(botao)), Qt::LeftButton);
        settle(3);
    }
    // The window of the form named, answered by `pessoa` once it is shown.
    void janela(const char *nome, std::function<void(QWidget &)> pessoa)
    {
        // The answer runs later, when the window opens, so pessoa is copied into the handler; this
        // call has to come before the action that opens the window.
        prompts().expectWindow(QString::fromLatin1(nome), [pessoa](QWidget &w) {
            showActive(w);
            settle(3);
            pessoa(w);
        });
    }
    // The information box with its text, closed by its OK.
    void informacao(QString *texto, QString *caption = nullptr)
    {
        // The handler keeps the bare pointers, so the strings must still exist when the box
        // appears. Either may be null when the test does not need it.
        prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [texto, caption](QWidget &w) {
            if (texto)
                *texto = static_cast<forms::Form &>(w).promptText();
            if (caption)
                *caption = w.windowTitle();
            w.close();
        });
    }

    // A text as the information box shows it: each CR LF or CR a line break.
    static QString mostrado(QString t)
    {
        // The pairs must go first: replacing the single CR before them would turn one CR LF into
        // two line breaks.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(u'\r', u'\n');
        return t;
    }

    // Calls are kept in the order they were made, so a test can check the sequence as well as the
    // content.
    QStringList controlos;
    // The call, as recorded in controlos, whose control value cannot be made.
    QString controloQueFalha;
    static inline const QString kMotivoControlo =
        QStringLiteral("Não foi possível gerar o valor de controlo do documento: falta a chave de cifra geral.");

private:
    posting::fecho::AssinaturaFecho m_antes;
};

} // namespace wd::test
