#pragma once

// The manual product movements and their list as a person uses them: the
// demo company with the program's tables, poles of two customers, the action
// log on, the list opened from the main window's menu and the entry form
// answered where it opens modally.

#include "startup/clica_menu.h"
#include "startup/startup_fixture.h"

#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/schema/program_tables.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mdi_form.h"
#include "rules/ravo/ravo.h"
#include "service/rental/movimentos.h"
#include "service/movements/frm_mov_produtos.h"
#include "service/movements/frm_mov_produtos_ins.h"
#include "startup/access/menu_forms.h"
#include "startup/access/service_menu_forms.h"
#include "startup/menu/wmenu.h"
#include "ui/controls/edatas.h"
#include "ui/controls/sel_opta.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace wd::test {

using service::FrmMovProdutos;
using service::FrmMovProdutosINS;

class MovimentosTest : public StartupTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        StartupTest::SetUp();
        actualizaTabelasPrograma(gConnEmpresa());
        registerMeteNoLogGeral(engine());
        parametrosGerais().gContinuaAdicionar = false;
        parametrosGerais().gCasasDecimaisQuant = 2;
        startup::registaFormulariosMenuServico();
        exec(QStringLiteral(
            "insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values "
            "('00001','Sede Porto','Sede',''),('00002','Pólo Lisboa','Pólo',''),"
            "('00003','Hotel Atlântico - Receção','Cliente','0000000002'),"
            "('00004','Clínica São João - Piso 1','Cliente','0000000003')"));
    }
    void TearDown() override
    {
        service::Aluguer::defineFalhaEscritaMovimento({});
        parametrosGerais().gContinuaAdicionar = false;
        StartupTest::TearDown();
    }

    // A ledger row as another workstation or an occurrence left it; its NumRegisto.
    static qint32 movimento(const QString &numero, const QString &mov, const QString &polo, const QString &produto,
                            const QString &data = QStringLiteral("2024-03-05"),
                            const QString &hora = QStringLiteral("09:00"), int quantidade = 1)
    {
        exec(QStringLiteral("insert into MovAluguerProdutos (NumProcesso,Data,Hora,Movimento,Estado,Sinal,"
                            "Quantidade,Polo,Produto,Observacao,Utilizador) values "
                            "('%1','%2','%3','%4','',%5,%6,'%7','%8','','02')")
                 .arg(numero, data, hora, mov)
                 .arg(service::Aluguer::SinalMovimento(mov))
                 .arg(quantidade)
                 .arg(polo, produto));
        return rows(QStringLiteral("select max(NumRegisto) from MovAluguerProdutos")).value(0).value(0).toInt();
    }
    // "E+" numbers 1 to 7 and "S+" numbers 1 to 3 of the series, plus rows
    // that count in neither: an occurrence's ten digits, a non-numeric code.
    static void serieExemplo()
    {
        for (int i = 1; i <= 7; ++i)
            movimento(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("E+"),
                      QStringLiteral("00002"), QStringLiteral("ASP-001"));
        for (int i = 1; i <= 3; ++i)
            movimento(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("S+"),
                      QStringLiteral("00002"), QStringLiteral("ASP-001"));
        movimento(QStringLiteral("0000000950"), QStringLiteral("E+"), QStringLiteral("00003"),
                  QStringLiteral("BOM-002"));
        movimento(QStringLiteral("0000009A"), QStringLiteral("E+"), QStringLiteral("00003"), QStringLiteral("BOM-002"));
    }

    static const QString &colunasLedger()
    {
        static const QString c = QStringLiteral(
            "select NumProcesso,Data,Hora,Movimento,Estado,Sinal,Quantidade,Polo,Produto,Observacao,Utilizador "
            "from MovAluguerProdutos");
        return c;
    }
    // The rows this session wrote (user "01"), in the order written.
    static QList<QStringList> escritos()
    {
        return rows(colunasLedger() + QStringLiteral(" where Utilizador='01' order by NumRegisto"));
    }

    // Opens the entry form as the list does; `pessoa` acts in it and must
    // close it (a save that closes, or "&Fechar"). Abrir's result.
    bool abreEntrada(qint32 numRegisto, const QString &modo, std::function<void(FrmMovProdutosINS &)> pessoa)
    {
        prompts().expectWindow(QString::fromLatin1(FrmMovProdutosINS::FormName), [pessoa](QWidget &w) {
            auto *f = dynamic_cast<FrmMovProdutosINS *>(&w);
            ASSERT_NE(f, nullptr);
            settle();
            pessoa(*f);
        });
        return FrmMovProdutosINS::Abrir(numRegisto, modo);
    }

    template <class T = QLineEdit> static T *c(const forms::Form &f, const char *nome)
    {
        T *w = f.control<T>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static QString texto(const forms::Form &f, const char *nome) { return c(f, nome)->text(); }
    static QString rotulo(const forms::Form &f, const char *nome) { return c<QLabel>(f, nome)->text(); }
    static bool activo(const forms::Form &f, const char *nome) { return c<QWidget>(f, nome)->isEnabled(); }

    // Into the box, its text replaced by what is typed, then Tab.
    static void escreve(QWidget *caixa, const QString &valor)
    {
        focusOn(caixa);
        if (auto *t = qobject_cast<QLineEdit *>(caixa)) {
            t->selectAll();
            QTest::keyClick(t, Qt::Key_Delete);
        }
        typeText(caixa, valor);
        QTest::keyClick(caixa, Qt::Key_Tab);
        test::settle(3);
    }
    static void escreve(const forms::Form &f, const char *nome, const QString &valor) { escreve(c(f, nome), valor); }
    static void escreveData(const forms::Form &f, const char *nome, const QString &valor)
    {
        escreve(c<ui::EDatas>(f, nome)->textBox(), valor);
    }
    static void escreveObservacao(const forms::Form &f, const QString &valor)
    {
        auto *obs = c<QPlainTextEdit>(f, "txtObservacao");
        focusOn(obs);
        obs->selectAll();
        QTest::keyClick(obs, Qt::Key_Delete);
        typeText(obs, valor);
        settle();
    }
    // Picks the kind in the drop-down with the arrow keys, as a person does.
    static void escolhe(const forms::Form &f, const QString &chave)
    {
        auto *sel = c<ui::SelOpta>(f, "eselMovimento");
        QComboBox *lista = sel->list();
        focusOn(lista);
        for (int i = 0; i < lista->count() && sel->Chave() != chave; ++i)
            QTest::keyClick(lista, lista->currentIndex() + 1 < lista->count() ? Qt::Key_Down : Qt::Key_Home);
        test::settle(3);
        EXPECT_EQ(sel->Chave(), chave);
    }
    static void clica(const forms::Form &f, const char *botao)
    {
        auto *b = c<QPushButton>(f, botao);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        test::settle(3);
    }
    // A whole movement typed in: date, hour, product and the pole(s).
    static void preenche(const forms::Form &f, const QString &produto, const QString &poloDestino,
                         const QString &poloOrigem = {})
    {
        escreveData(f, "edatData", QStringLiteral("05-03-2024"));
        escreve(f, "txtHora", QStringLiteral("10:30"));
        escreve(f, "txtProduto", produto);
        if (!poloOrigem.isEmpty())
            escreve(f, "txtPoloOrigem", poloOrigem);
        escreve(f, "txtPoloDestino", poloDestino);
    }

    startup::WMenu &menu()
    {
        auto &m = forms::global<startup::WMenu>();
        if (!m.isVisible()) {
            m.showForm();
            m.resize(1200, 800);
            settle();
        }
        return m;
    }
    // "&Movimentos", then "Histórico de Movimentos de Produtos", with the mouse.
    FrmMovProdutos *abreLista()
    {
        startup::WMenu &m = menu();
        if (!test::clicaEntradaMenu(m, QStringLiteral("mnuMovimentos"), QString::fromLatin1(FrmMovProdutos::FormName)))
            return nullptr;
        return dynamic_cast<FrmMovProdutos *>(
            forms::FormRegistry::instance().find(QString::fromLatin1(FrmMovProdutos::FormName)));
    }
    // The list's visible cells that tell rows apart: number, kind, pole, product.
    static QList<QStringList> linhas(forms::ListView &lista)
    {
        QList<QStringList> out;
        for (int i = 1; i <= lista.itemCount(); ++i) {
            QStringList l;
            for (const char *campo : {"NumRegisto", "NumProcesso", "Movimento", "Polo", "Produto"})
                l << gRavo().lvw_GetValue(lista, i, QString::fromLatin1(campo));
            out << l;
        }
        return out;
    }
    static void clicaLinha(forms::ListView &lista, int linha)
    {
        const QModelIndex index = lista.model()->index(linha - 1, 1);
        lista.scrollTo(index);
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, lista.visualRect(index).center());
        settle();
    }
    static void duploCliqueLinha(forms::ListView &lista, int linha)
    {
        const QModelIndex index = lista.model()->index(linha - 1, 1);
        const QPoint p = lista.visualRect(index).center();
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(lista.viewport(), Qt::LeftButton, {}, p);
        settle();
    }
    static long conta(const QString &sql) { return rows(sql).value(0).value(0).toLong(); }
};

} // namespace wd::test
