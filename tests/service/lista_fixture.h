/*
 * Runs the main window with the service tables filled and drives their lists by mouse, as a user
 * would. SetUp brings the tables up to date, registers the lists for the menu and installs, under
 * the edit forms' names, callbacks that note the request in aberturas and show a plain window. A
 * test then opens a list with abreDoMenu, acts on it through the click helpers and compares what
 * the list shows, or what aberturas holds, with what it expects. The registrations are
 * program-wide and the callbacks point into the fixture, so TearDown replaces them before the base
 * class is torn down.
 */
#pragma once

// The service tables' list forms opened from the main window's menu, with a
// recording stand-in for each edit form.

#include "startup/startup_fixture.h"

#include "core/schema/program_tables.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mdi_form.h"
#include "startup/access/service_menu_forms.h"
#include "service/tables/edit_forms.h"
#include "service/tables/lista_tabela.h"
#include "startup/access/acessos.h"
#include "startup/access/menu_forms.h"
#include "startup/menu/wmenu.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace wd::test {

// What a list asked of its edit form.
struct AberturaEdicao {
    QString form;
    // 0 when the list asks for a new record, otherwise the record number in the selected row.
    qint32 numRegisto;
    // "N" to add, "A" to alter, "V" to view.
    QString modo;
    bool operator==(const AberturaEdicao &) const = default;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside the type. A failed
// comparison then prints, say, frmTabPolosINS(3, A).
inline void PrintTo(const AberturaEdicao &a, std::ostream *out)
{
    *out << a.form.toStdString() << '(' << a.numRegisto << ", " << a.modo.toStdString() << ')';
}

// An edit form as far as a list sees it: a window of that name with a box.
class FrmEdicaoTeste : public forms::Form {
public:
    explicit FrmEdicaoTeste(const QString &nome) : Form(nome)
    {
        // The focus test expects this window as the main window's active child, so it has to be an
        // MDI child like the lists.
        setMdiChild(true);
        setCaption(nome);
        txtCodigo = new QLineEdit(this);
        txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
        txtCodigo->setGeometry(10, 10, 120, 22);
        resize(200, 60);
    }
    // Owned by the form through Qt's parent link; kept here so that a test can compare it with the
    // focus widget.
    QLineEdit *txtCodigo;
};

// The texts are UTF-8 and some carry accents, so they are converted with fromUtf8.
struct ListaServico {
    const char *form;
    const char *entrada; // the menu entry
    const char *caption;
    // Two names end in Ins and three in INS, so this can't be built from form.
    const char *edicao;  // the edit form's name
};

inline const ListaServico kListas[] = {
    {"frmTabOcorrencias", "Ocorrências", "Tabela de Ocorrências", "frmTabOcorrenciasIns"},
    {"frmTabIntervencoes", "Intervenções", "Tabela de Intervenções", "frmTabIntervencoesINS"},
    {"frmTabTecnicos", "Técnicos", "Tabela de Técnicos", "frmTabTecnicosINS"},
    {"frmTabPolos", "Pólos", "Tabela de Pólos", "frmTabPolosINS"},
    {"frmTabContratos", "Contratos", "Tabela de Contratos", "frmTabContratosIns"},
};

class ListaTabelaTest : public StartupTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        StartupTest::SetUp();
        // Needs the company connection, hence after the base SetUp.
        actualizaTabelasPrograma(gConnEmpresa());
        startup::registaFormulariosMenuServico();
        for (const ListaServico &l : kListas) {
            const QString edicao = QString::fromUtf8(l.edicao);
            // The callback outlives this pass of the loop, so it holds its own copy of the name.
            // It also holds this, and so must not outlive the fixture.
            service::registaFormularioEdicao(edicao, [this, edicao](qint32 numRegisto, const QString &modo) {
                aberturas.append({edicao, numRegisto, modo});
                // A window still open is used again: a second request adds an entry to aberturas
                // but no second window.
                auto *form = dynamic_cast<FrmEdicaoTeste *>(forms::FormRegistry::instance().find(edicao));
                if (!form) {
                    auto novo = std::make_unique<FrmEdicaoTeste>(edicao);
                    // Taken before the move, since novo is empty once the registry owns the form.
                    form = novo.get();
                    forms::FormRegistry::instance().adopt(std::move(novo));
                    form->load();
                }
                form->showForm();
                form->txtCodigo->setFocus();
            });
        }
        dadosBase();
    }
    void TearDown() override
    {
        for (const ListaServico &l : kListas) {
            // An empty function takes the place of the callback that points to this fixture.
            service::registaFormularioEdicao(QString::fromUtf8(l.edicao), {});
            startup::RegistoFormulariosMenu::instance().remove(QString::fromUtf8(l.form));
        }
        StartupTest::TearDown();
    }

    // Kinds, technicians, poles and contracts, stored out of their codes' order.
    static void dadosBase()
    {
        // Code 00002 is stored before 00001, so code order on screen has to come from the list.
        // Row 00001 has a null user and time, to show as empty cells, and the doubled apostrophe
        // stores O'Neil.
        exec(QStringLiteral(
            "insert into TabOcorrencias (Codigo,Descricao,Utilizador,DataSys) values "
            "('00002','Avaria eléctrica','01','2024-03-05 10:20:00'),('00001','Fuga de água',NULL,NULL),"
            "('00010','Reclamação O''Neil','02','2024-03-06 08:05:09')"));
        exec(QStringLiteral("insert into TabIntervencoes (Codigo,Descricao,Utilizador) values "
                            "('00002','Substituição','01'),('00001','Reparação','01')"));
        // Pole 00099 has no row, so Ana Costa must still be listed, with an empty pole.
        exec(QStringLiteral("insert into TabTecnicos (Codigo,Descricao,PoloDefault,Utilizador) values "
                            "('00002','Ana Costa','00099','01'),('00001','Rui Silva','00001','01')"));
        exec(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo,Cliente,Utilizador) values "
                            "('00001','Sede Porto','Sede','','01'),('00002','Pólo Lisboa','Pólo','','01'),"
                            "('00004','Loja O''Neil','Cliente','0000000003','01'),"
                            "('00003','Hotel Atlântico','Cliente','0000000002','01')"));
        exec(QStringLiteral("insert into TabContratos (NumContrato,Descricao,Cliente,Utilizador) values "
                            "('0000000002','Avença hotel','0000000002','01'),"
                            "('0000000001','Avença loja','0000000099','01')"));
    }

    // Shows the main window on first use and hands back the same one afterwards. A test may call
    // it early just to have the window's load over with before it changes a table.
    startup::WMenu &menu()
    {
        auto &m = forms::global<startup::WMenu>();
        if (!m.isVisible()) {
            m.showForm();
            m.resize(1100, 760);
            settle();
        }
        return m;
    }

    // Opens "&Tabelas" on the menu bar and clicks the entry, as a person does.
    service::FrmListaTabela *abreDoMenu(const QString &form)
    {
        startup::WMenu &m = menu();
        QMenu *tabelas = m.menuBar()->findChild<QMenu *>(QStringLiteral("mnuTabelas"));
        EXPECT_NE(tabelas, nullptr);
        if (!tabelas)
            return nullptr;
        // The menu has to be open before its entry can be clicked, so the bar is clicked first and
        // the events are let run.
        QTest::mouseClick(m.menuBar(), Qt::LeftButton, {}, m.menuBar()->actionGeometry(tabelas->menuAction()).center());
        settle();
        QAction *entrada = m.accaoForm(form);
        EXPECT_TRUE(entrada && entrada->isEnabled()) << form.toStdString();
        if (!entrada)
            return nullptr;
        QTest::mouseClick(tabelas, Qt::LeftButton, {}, tabelas->actionGeometry(entrada).center());
        wd::test::settle(3);
        // Null if the form is not loaded or is no list, so callers assert on the result.
        return dynamic_cast<service::FrmListaTabela *>(forms::FormRegistry::instance().find(form));
    }

    // Stores one access right under the form's key followed by the button's name. An empty botao
    // gives the right to the form itself; valor is 1 to allow and 0 to deny.
    void concede(const QString &utilizador, const QString &form, const QString &caption, const QString &botao, int valor)
    {
        conn.Execute(QStringLiteral("insert into acessos (Utilizador, Chave, Value) values ('%1', '%2', %3)")
                         .arg(utilizador, startup::chaveAcessoForm(form, caption) + botao)
                         .arg(valor));
    }

    // The list's rows as the texts of their visible cells.
    static QList<QStringList> linhas(const forms::ListView &lista)
    {
        QList<QStringList> out;
        // Rows and columns count from 1. Column 1 is the hidden record number, so the visible
        // cells start at column 2.
        for (int i = 1; i <= lista.itemCount(); ++i) {
            QStringList linha;
            for (int c = 2; c <= lista.columnHeaderCount(); ++c)
                linha << lista.cellText(i, c);
            out << linha;
        }
        return out;
    }
    static QStringList codigos(const forms::ListView &lista)
    {
        QStringList out;
        // subItem counts from the column after the record number: subItem(i, 1) is column 2, the
        // code.
        for (int i = 1; i <= lista.itemCount(); ++i)
            out << lista.subItem(i, 1);
        return out;
    }
    // Gives 0 when no row has the code, which can't be mistaken for a row since they start at 1.
    static int linhaDoCodigo(const forms::ListView &lista, const QString &codigo)
    {
        for (int i = 1; i <= lista.itemCount(); ++i)
            if (lista.subItem(i, 1) == codigo)
                return i;
        return 0;
    }
    // A click on a row's code cell.
    static void clicaLinha(forms::ListView &lista, int linha)
    {
        // The model counts from 0, so row 3 is model row 2 and model column 1 is the code. Column
        // 0 has no width to click on.
        const QModelIndex index = lista.model()->index(linha - 1, 1);
        // A row out of view would have its rectangle outside the viewport, and the click would
        // miss it.
        lista.scrollTo(index);
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, lista.visualRect(index).center());
        settle();
    }
    static void duploCliqueLinha(forms::ListView &lista, int linha)
    {
        // Does not scroll, so the row must already be in view.
        const QModelIndex index = lista.model()->index(linha - 1, 1);
        const QPoint p = lista.visualRect(index).center();
        // A real double click begins with a plain one, which selects the row before the double
        // click acts on it.
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(lista.viewport(), Qt::LeftButton, {}, p);
        settle();
    }
    static void clicaCabecalho(forms::ListView &lista, int coluna)
    {
        QHeaderView *h = lista.horizontalHeader();
        // The middle of the section, away from the edges that resize it. Column 3 is section 2; if
        // that starts at 200 and is 100 wide, the click lands at 250.
        const int x = h->sectionViewportPosition(coluna - 1) + h->sectionSize(coluna - 1) / 2;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
        settle();
    }
    static void clica(forms::Form &form, const char *botao)
    {
        auto *b = form.control<QPushButton>(QString::fromLatin1(botao));
        // Ends only this helper; the calling test goes on with the failure recorded.
        ASSERT_NE(b, nullptr) << botao;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // Reads the first field of the first row, so the query must give one, as count(*) does.
    static long conta(const QString &sql)
    {
        ado::Recordset rs = gConnEmpresa().Execute(sql);
        return rs.Fields(0).Value().toLong();
    }

    // In the order the requests came, so a test can compare the whole sequence.
    QList<AberturaEdicao> aberturas;
};

} // namespace wd::test
