#pragma once

// A company with delivery addresses: customer C1 with two further addresses
// (001 ordinary, 002 for transport only), customer C2 with one, postal code
// 1000-001 with three streets, supplier F1 with one address; the address
// windows installed, the server's clock fixed, and the steps a person takes
// in them.

#include "core/session/session_state.h"
#include "lookups/janelas_registos.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/tree_view.h"
#include "records/addresses/frm_moradas.h"
#include "records/addresses/frm_moradas_add.h"
#include "records/addresses/frm_moradas_listagens.h"
#include "records/falha_escrita_registo.h"
#include "records/geo/frm_localizacao_geografica.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/wpesquisa_nova.h"
#include "ui/windows/w_alert1.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace moradas_test {

inline QString u(const char *utf8) { return QString::fromUtf8(utf8); }

class Moradas : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        engine().setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)); });
        wd::records::instalaJanelasRegistos();
        wd::ui::installAlertWindow();
        wd::ui::searchGridServices() = {};
        wd::ui::searchGridServices().loadIgnoreAccents = [] { return false; };
        wd::ui::searchGridServices().saveIgnoreAccents = [](bool) {};
        wd::records::frmClientesMoradas::estado() = {};
        wd::records::frmForneceMoradas::estado() = {};
        wd::records::frmClientesMoradasListagens::cliente().clear();
        wd::records::frmForneceMoradasListagens::fornecedor().clear();
        exec(u("insert into TabPostal (Codigo,Descricao,Rua) values "
               "('1000-001','Lisboa','Rua do Ouro'),('1000-001','Lisboa','Avenida da Liberdade'),"
               "('1000-001','Lisboa','Praça do Comércio'),('4000-001','Porto','Rua Única')"));
        exec(u("insert into Clientes (Codigo,Descricao,Deferencia,Morada,Local,CodPost,Rua,Policia,Telefone,"
               "Telemovel,Fax) values ('C1','Maria Lda','Exma. Sra.','Rua do Ouro, 10','Lisboa','1000-001',"
               "'Rua do Ouro','10','210000001','910000001','210000009'),"
               "('C2','Outro Cliente','','','','4000-001','','','','','')"));
        exec(u("insert into ClientesMoradas (Cliente,Codigo,Descricao,Deferencia,Morada,Local,CodPost,Rua,Policia,"
               "Telefone,Telemovel,Fax,Observa,TipoMorada) values "
               "('C1','001','Armazém Norte','Sr. Gerente','Rua Única, 3','Porto','4000-001','Rua Única','3',"
               "'220000001','','','Portão azul','N'),"
               "('C1','002','Cais de Carga','','Avenida da Liberdade, 200','Lisboa','1000-001',"
               "'Avenida da Liberdade','200','','','','','T'),"
               "('C2','001','Loja','','Rua Única, 1','Porto','4000-001','Rua Única','1','','','','','N')"));
        exec(u("insert into Fornece (Codigo,Descricao,Deferencia,Morada,Local,CodPost,Rua,Policia,Telefone,"
               "Telemovel,Fax) values ('F1','Fábrica Sul','Exmos. Srs.','Avenida da Liberdade, 5','Lisboa',"
               "'1000-001','Avenida da Liberdade','5','213000000','960000000','213000009')"));
        exec(u("insert into ForneceMoradas (Fornece,Codigo,Descricao,Deferencia,Morada,Local,CodPost,Rua,"
               "Policia,Telefone,Telemovel,Fax,Observa,TipoMorada) values "
               "('F1','001','Oficina','','Rua do Ouro, 1','Lisboa','1000-001','Rua do Ouro','1','',"
               "'','','','N')"));
    }
    void TearDown() override
    {
        wd::records::defineFalhaEscritaRegisto({});
        wd::gRavo().setListaRuas({});
        wd::gRavo().setAlertaDocumentosVencidos({});
        wd::lookups::janelasRegistos() = {};
        wd::ui::searchGridServices() = {};
        wd::forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CompanySessionTest::TearDown();
    }

    using Janela = wd::records::JanelaMoradas;
    using Manutencao = wd::records::ManutencaoMorada;

    // A window of the kind, as the prompt shows it.
    template <class F> static F &comoJanela(QWidget &w)
    {
        auto *f = dynamic_cast<F *>(&w);
        EXPECT_NE(f, nullptr) << w.objectName().toStdString();
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        return *f;
    }
    template <class T = QWidget> static T *controlo(QWidget &w, const char *nome)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // Clicks a button as the mouse does and lets the queued events run; a
    // window still shown is active again, as the desktop makes it once a
    // window it opened is gone.
    static void clica(QWidget &w, const char *nome)
    {
        QTest::mouseClick(controlo<QPushButton>(w, nome), Qt::LeftButton);
        wd::test::settle(3);
        if (w.isVisible() && QApplication::activeWindow() != &w) {
            QApplication::setActiveWindow(&w);
            wd::test::settle(3);
        }
    }
    // Types into a box (its whole text replaced) and leaves it with Tab.
    static void escreve(QWidget &w, const char *nome, const QString &texto)
    {
        auto *t = controlo<QLineEdit>(w, nome);
        wd::test::focusOn(t);
        t->selectAll();
        QTest::keyClick(t, Qt::Key_Delete);
        wd::test::typeText(t, texto);
        QTest::keyClick(t, Qt::Key_Tab);
        wd::test::settle(3);
    }
    static QString texto(QWidget &w, const char *nome) { return controlo<QLineEdit>(w, nome)->text(); }
    static QWidget *focado() { return QApplication::focusWidget(); }

    // The tree as lines "text|tag", children indented by two blanks.
    static QStringList arvore(const wd::forms::TreeView &trv)
    {
        QStringList linhas;
        for (int i = 1; i <= trv.nodeCount(); ++i)
            if (trv.parentNode(i) == 0) {
                linhas << trv.nodeKey(i) + u'|' + trv.nodeText(i) + u'|' + trv.nodeTag(i);
                for (int c : trv.childNodes(i))
                    linhas << QStringLiteral("  ") + trv.nodeKey(c) + u'|' + trv.nodeText(c) + u'|' + trv.nodeTag(c);
            }
        return linhas;
    }
    // Selects a node as a click does.
    static void seleccionaNo(wd::forms::TreeView &trv, int node)
    {
        QTreeWidgetItem *item = trv.nodeItem(node);
        if (QTreeWidgetItem *pai = item->parent())
            pai->setExpanded(true);
        trv.scrollToItem(item);
        QTest::mouseClick(trv.viewport(), Qt::LeftButton, {}, trv.visualItemRect(item).center());
        wd::test::settle();
    }
    // The address window for the code given, as the lookups open it; `pessoa`
    // acts in it while it is shown.
    QString abreClientes(const QString &cliente, const QString &tipo, std::function<void(Janela &)> pessoa,
                         bool ficha = false)
    {
        prompts().expectWindow(QStringLiteral("frmClientesMoradas"),
                               [pessoa](QWidget &w) { pessoa(comoJanela<Janela>(w)); });
        return wd::records::frmClientesMoradas::Carregar(cliente, tipo, ficha);
    }
    QString abreFornecedores(const QString &fornecedor, const QString &tipo, std::function<void(Janela &)> pessoa)
    {
        prompts().expectWindow(QStringLiteral("frmForneceMoradas"),
                               [pessoa](QWidget &w) { pessoa(comoJanela<Janela>(w)); });
        return wd::records::frmForneceMoradas::Carregar(fornecedor, tipo, false);
    }
    // The next edit form.
    void esperaManutencao(const char *nome, std::function<void(Manutencao &)> pessoa)
    {
        prompts().expectWindow(QString::fromLatin1(nome), [pessoa](QWidget &w) { pessoa(comoJanela<Manutencao>(w)); });
    }
    // The next choice list: the line given (0 cancels).
    void respondeAlerta(int linha, QStringList *vistas = nullptr)
    {
        prompts().expectWindow(QStringLiteral("WAlert1"), [linha, vistas](QWidget &w) {
            auto &alerta = static_cast<wd::ui::WAlert1 &>(w);
            if (vistas) {
                *vistas << alerta.caption();
                for (int i = 0; i < alerta.List1()->count(); ++i)
                    *vistas << alerta.List1()->item(i)->text();
            }
            if (linha == 0) {
                QTest::mouseClick(alerta.CancelarG(), Qt::LeftButton);
                return;
            }
            alerta.List1()->setCurrentRow(linha - 1);
            QTest::mouseClick(alerta.GravarG(), Qt::LeftButton);
        });
    }

    QList<QStringList> moradasDe(const QString &tabela, const QString &coluna, const QString &entidade)
    {
        return rows(QStringLiteral("select Codigo,Descricao,TipoMorada from %1 where %2='%3' order by Codigo")
                        .arg(tabela, coluna, entidade));
    }
};

} // namespace moradas_test
