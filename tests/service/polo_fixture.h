/*
 * Seeds a company with a small, fixed set of rows, then puts two recording lambdas in place of the
 * directions service and the map opener. A test opens the form with abre or abrePolo, drives it
 * with escreve, escolheTipo and clica, and compares the boxes, the recorded calls and the row read
 * back by polo. The static helpers look the form up in the form registry at each call, so they
 * need an open form and also follow one that was reopened. TearDown puts the earlier services back
 * and resets shared state before the base session ends.
 */
#pragma once

// The pole edit form on a company with countries, postal codes, customers and
// three poles; the directions service is a counting fake and the pole list a
// fake that records its refreshes.

#include "core/parameters/parametros_gerais.h"
#include "core/schema/program_tables.h"
#include "platform/forms/form_registry.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"
#include "service/rental/aluguer.h"
#include "service/poles/frm_tab_polos_ins.h"
#include "service/poles/mapa_polo.h"
#include "service/service_forms.h"
#include "service/tables/edit_forms.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/controls/sel_opta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace polo_test {

// Stands for the pole list: loaded under its name, it keeps what the edit
// form asks it to reload.
class ListaPolosFalsa : public wd::forms::Form, public wd::service::ListaTabela {
public:
    static constexpr const char *FormName = "frmTabPolos";
    ListaPolosFalsa() : Form(QString::fromLatin1(FormName)) {}
    void CarregarRegisto(QString &strNovoCodigo, QString &strAccao, QString &strSQL_Adicional) override
    {
        // Entries keep the order code, action, additional SQL, for example 00004, N and an empty
        // text after a new pole is saved. The arguments are references, and this fake leaves them
        // as they came.
        pedidos << QStringList{strNovoCodigo, strAccao, strSQL_Adicional};
    }
    QList<QStringList> pedidos;
};

class PoloForm : public wd::test::CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        // The base goes first, because the upgrade and the inserts below work on the company it
        // sets up.
        CompanySessionTest::SetUp();
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        wd::records::instalaJanelasRegistos();
        wd::service::instalaEdicaoPolos();
        exec(QStringLiteral("insert into TabPais (Codigo,Descricao) values ('PT','Portugal'),('ES','Espanha')"));
        // Postal code 1000-001 has three streets, so it is ambiguous, while 2000-001 has one
        // street that can be proposed without asking.
        exec(QString::fromUtf8("insert into TabPostal (Codigo,Descricao,Rua,Distrito) values "
                               "('1000-001','Lisboa','Rua do Ouro','Lisboa'),"
                               "('1000-001','Lisboa','Avenida da Liberdade','Lisboa'),"
                               "('1000-001','Lisboa','Praça do Comércio','Lisboa'),"
                               "('2000-001','Santarém','Rua Única','Santarém')"));
        // C1 has a full address, C2 a postal code but no street or coordinates, and C3 a street of
        // more than fifty characters and no postal code. The address proposal test relies on each
        // of these gaps.
        exec(QString::fromUtf8(
            "insert into Clientes (Codigo,Descricao,Morada,CodPost,Local,Latitude,Longitude,Pais) values "
            "('C1','Maria Lda','Rua da Cliente 5','1000-001','Vila Cliente','38.71','-9.14','PT'),"
            "('C2','Sem Rua','','2000-001','Aldeia','','','ES'),"
            "('C3','Longa','Avenida de um nome muito comprido que passa dos cinquenta caracteres',"
            "'','Longe','1.2','2','PT')"));
        // One pole of each type. 00003 has a comma in its latitude on purpose, for the map test,
        // and names 00002 as its support pole.
        exec(QString::fromUtf8("insert into TabPolos (Codigo,Descricao,Tipo,Cliente,PoloApoio,Pais,Morada,CodPostal,"
                               "Localidade,Latitude,Longitude) values "
                               "('00001','Sede Lisboa','Sede','','','PT','Rua do Ouro','1000-001','Lisboa','38.7','-9.1'),"
                               "('00002','Pólo Norte','Pólo','','','PT','','','Porto','41.1','-8.6'),"
                               "('00003','Loja Maria','Cliente','C1','00002','PT','Rua da Cliente 5','1000-001',"
                               "'Vila Cliente','38,5','-9.25')"));
        // The call hands back the service that was in place, kept for TearDown. The lambdas read
        // latitude and longitude when called, so a test can change the answer after the form is
        // open.
        m_direccoes = wd::service::Aluguer::defineServicoDireccoes(
            {[this](const QString &o, const QString &d, qint32 &km) {
                 distancias << o + QLatin1Char('>') + d;
                 km = 10;
                 return true;
             },
             [this](const QString &polo, const QString &morada, QString &lat, QString &lng) {
                 coordenadas << QStringList{polo, morada};
                 lat = latitude;
                 lng = longitude;
             }});
        // The request is recorded even when mapaLigado makes the opener report failure.
        m_mapa = wd::service::defineAbreMapaPolo([this](const wd::service::PedidoMapaPolo &p, QWidget &) {
            mapas << p;
            return mapaLigado;
        });
    }
    void TearDown() override
    {
        // Both lambdas capture this fixture, so they must be replaced before it is destroyed.
        wd::service::Aluguer::defineServicoDireccoes(std::move(m_direccoes));
        wd::service::defineAbreMapaPolo(std::move(m_mapa));
        // The street list, the registry and the keep-adding setting live outside the fixture;
        // without this reset the next test would inherit them.
        wd::gRavo().setListaRuas({});
        wd::forms::FormRegistry::instance().clear();
        wd::parametrosGerais().gContinuaAdicionar = false;
        CompanySessionTest::TearDown();
    }

    // The tests pass record 0 with N for a new pole, and a pole's own record with A to alter it or
    // V to view it.
    wd::service::frmTabPolosINS &abre(qint32 numRegisto, const QString &modo)
    {
        EXPECT_TRUE(wd::service::abreFormularioEdicao(QStringLiteral("frmTabPolosINS"), numRegisto, modo));
        auto *f = dynamic_cast<wd::service::frmTabPolosINS *>(
            wd::forms::FormRegistry::instance().find(QStringLiteral("frmTabPolosINS")));
        EXPECT_NE(f, nullptr);
        wd::test::showActive(*f);
        wd::test::settle();
        return *f;
    }
    wd::service::frmTabPolosINS &abrePolo(const QString &codigo, const QString &modo)
    {
        // The form is opened by record number, so the code is looked up first. The pole must
        // exist, as at(0) needs a row.
        return abre(rows(QStringLiteral("select NumRegisto from TabPolos where Codigo='%1'").arg(codigo))
                        .at(0)
                        .at(0)
                        .toInt(),
                    modo);
    }
    static bool aberto() { return wd::forms::isLoaded(QStringLiteral("frmTabPolosINS")); }
    static wd::service::frmTabPolosINS &form()
    {
        return *dynamic_cast<wd::service::frmTabPolosINS *>(
            wd::forms::FormRegistry::instance().find(QStringLiteral("frmTabPolosINS")));
    }
    static QLineEdit *caixa(const char *nome) { return form().control<QLineEdit>(QString::fromLatin1(nome)); }
    static QLabel *etiqueta(const char *nome) { return form().control<QLabel>(QString::fromLatin1(nome)); }
    static QPushButton *botao(const char *nome) { return form().control<QPushButton>(QString::fromLatin1(nome)); }
    static QCheckBox *carregarDados() { return form().control<QCheckBox>(QStringLiteral("chkCarregarDados")); }
    static wd::ui::SelOpta *tipo() { return form().control<wd::ui::SelOpta>(QStringLiteral("eselTipoPolo")); }

    // Types into a box as a person does (whole text replaced), then Tab.
    static void escreve(const char *nome, const QString &texto)
    {
        QLineEdit *t = caixa(nome);
        wd::test::focusOn(t);
        t->selectAll();
        // Deleting before typing also makes an empty texto work: it leaves the box blank.
        QTest::keyClick(t, Qt::Key_Delete);
        wd::test::typeText(t, texto);
        // Leaving the box sets off its checks and lookups, such as turning 2 into 00002.
        sai(t);
    }
    // Leaves a control with Tab and lets the focus events run.
    static void sai(QWidget *w)
    {
        QTest::keyClick(w, Qt::Key_Tab);
        wd::test::settle(3);
    }
    // Chooses a type in the drop-down list, as the mouse does.
    static void escolheTipo(const QString &texto)
    {
        auto *combo = tipo()->findChild<QComboBox *>();
        // The text must match an entry exactly, accents included: findText gives -1 otherwise,
        // which deselects the entry.
        combo->setCurrentIndex(combo->findText(texto));
        wd::test::settle();
    }
    static void clica(const char *nome)
    {
        QTest::mouseClick(botao(nome), Qt::LeftButton);
        wd::test::settle(3);
    }
    QStringList polo(const QString &codigo, const QString &colunas)
    {
        const auto r = rows(QStringLiteral("select %1 from TabPolos where Codigo='%2'").arg(colunas, codigo));
        // An unknown code gives an empty list, so a comparison with expected values fails cleanly.
        return r.isEmpty() ? QStringList() : r.at(0);
    }

    QStringList distancias;
    QList<QStringList> coordenadas;
    QString latitude = QStringLiteral("38.7223"), longitude = QStringLiteral("-9.1393");
    QList<wd::service::PedidoMapaPolo> mapas;
    bool mapaLigado = true;

private:
    wd::service::Aluguer::ServicoDireccoes m_direccoes;
    wd::service::AbreMapaPolo m_mapa;
};

} // namespace polo_test
