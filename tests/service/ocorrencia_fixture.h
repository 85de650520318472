/*
 * Seeds a company database for the occurrence entry form, opens the form by the same call as the
 * program and drives it with key and mouse events. SetUp fills the tables and swaps process-wide
 * state (parameters, clock, button rights); TearDown closes the form and puts that state back. A
 * test goes through abre or novaDoCliente, acts with escreve, clica, clicaLinha or marca, and
 * reads the outcome with texto, coluna, seleccionado or marcados. List rows are numbered from 1
 * throughout.
 */
#pragma once

// The occurrence entry form on a company with a customer pole supported by a
// service pole, its technician, a contract valid on the workstation's day,
// the kinds, products A and B of one group (C of another) and the service
// settings narrowing by group; A stands at the customer's pole, B and C at
// the service pole. The workstation's clock reads 05-03-2024 10:30.

#include "core/parameters/parametros_gerais.h"
#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "rules/ravo/ravo.h"
#include "service/occurrences/direitos_botoes.h"
#include "service/occurrences/frm_mov_ocorrencias_ins.h"
#include "service/occurrences/relogio_posto.h"
#include "service/service_forms.h"
#include "service/tables/edit_forms.h"
#include "startup/access/acessos_formularios_internos.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/controls/edatas.h"
#include "ui/search/search_grid_services.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace ocorrencia_test {

using wd::forms::ListView;
using wd::service::FrmMovOcorrenciasINS;

class OcorrenciaForm : public wd::test::CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    // The base SetUp comes first because everything below needs its connection. The parameters are
    // process-wide, so they are reset to defaults before the one value these tests set.
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::parametrosGerais() = wd::ParametrosGerais();
        wd::parametrosGerais().gCasasDecimaisQuant = 2;
        wd::ui::searchGridServices() = {};
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        // The clock calls back into this object and reads agora each time, so a test moves the
        // time by assigning agora. Because the function holds this, it must be replaced before the
        // fixture is destroyed.
        m_relogio = wd::service::defineRelogioPosto([this] { return agora; });
        // An empty handler takes the place of the button rights; what the call returns is kept for
        // TearDown.
        m_direitos = wd::service::defineAplicaDireitosBotoes({});
        wd::startup::instalaAcessosFormulariosInternos();
        wd::service::instalaEntradaOcorrencias();
        exec(QStringLiteral("insert into Clientes (Codigo,Descricao,Situacao) values "
                            "('C1','Ana Lda','A'),('C2','Bruno SA','A')"));
        // C1 has two poles with different support poles, 00002 with 00001 and 00004 with 00003, so
        // a test can tell which one was followed. C2 has only a pole of type Sede.
        exec(QString::fromUtf8(
            "insert into TabPolos (Codigo,Descricao,DescricaoMorada,Tipo,Cliente,PoloApoio,Responsavel,Contactos) values "
            "('00001','Pólo Lisboa','Rua do Pólo','Pólo','','','',''),"
            "('00002','Loja Ana','Rua da Loja','Cliente','C1','00001','Sr. Abel','912000111'),"
            "('00003','Pólo Porto','Rua Norte','Pólo','','','',''),"
            "('00004','Oficina Ana','Rua Sul','Cliente','C1','00003','Sra. Rita','913000222'),"
            "('00005','Sede Bruno','Rua B','Sede','C2','00001','','')"));
        // Technician 00003 points to pole 00099, which has no row in TabPolos: the case of a
        // default pole that cannot be found.
        exec(QString::fromUtf8("insert into TabTecnicos (Codigo,Descricao,PoloDefault) values "
                               "('00001','Rui Silva','00001'),('00002','Zé Norte','00003'),"
                               "('00003','Sem Pólo','00099')"));
        exec(QString::fromUtf8("insert into TabOcorrencias (Codigo,Descricao) values ('00001','Avaria')"));
        exec(QString::fromUtf8("insert into TabIntervencoes (Codigo,Descricao) values ('00001','Reparação')"));
        // The contract covers both poles of C1, and agora, 5 March, lies inside its month. C2 gets
        // no contract here.
        contrato(QStringLiteral("0000000001"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"),
                 {QStringLiteral("00002"), QStringLiteral("00004")});
        // A and B share the group but not the family or subfamily, while A and C share family and
        // subfamily but not the group. Narrowing from A by group therefore leads to B, and
        // narrowing by family would lead to C, so the two settings cannot be confused.
        exec(QString::fromUtf8("insert into Produtos (Codigo,Descricao,DescricaoBorvan,Grupo,Familia,SubFamilia) values "
                               "('A','Bomba A','Extra A','G1','F1','S1'),('B','Bomba B','Extra B','G1','F2','S2'),"
                               "('C','Filtro C','','G2','F1','S1')"));
        exec(QStringLiteral("insert into ConfigAluguer (LocaPor_Codigo,LocaPor_Grupo,LocaPor_Fam,LocaPor_SubFam) "
                            "values (0,1,0,0)"));
        // One unit of each product enters on 2024-03-01 at 09:00, before agora, with no process
        // number, so these rows belong to no occurrence.
        movimento(QStringLiteral("A"), QStringLiteral("00002"), QStringLiteral("E+"), 1);
        movimento(QStringLiteral("B"), QStringLiteral("00001"), QStringLiteral("E+"), 1);
        movimento(QStringLiteral("C"), QStringLiteral("00001"), QStringLiteral("E+"), 1);
    }
    void TearDown() override
    {
        // Forms go first, while the database and the handlers they may use are still there.
        // Objects released with deleteLater are destroyed only when their event is delivered, so
        // the next line delivers those events at once instead of leaving them for a later test.
        wd::forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wd::service::registaFormularioEdicao(QString::fromLatin1(FrmMovOcorrenciasINS::FormName), {});
        wd::service::defineAplicaDireitosBotoes(std::move(m_direitos));
        // From here on the clock no longer refers to this object. The base TearDown stays last,
        // after everything that rests on the company session.
        wd::service::defineRelogioPosto(std::move(m_relogio));
        wd::parametrosGerais() = wd::ParametrosGerais();
        CompanySessionTest::TearDown();
    }

    static void contrato(const QString &numero, const QString &inicio, const QString &fim, const QStringList &polos,
                         const QString &cliente = QStringLiteral("C1"))
    {
        // The number fills both %1 places, so contract 0000000001 is described as "Contrato
        // 0000000001". Dates are passed as yyyy-mm-dd text.
        exec(QString::fromUtf8("insert into TabContratos (NumContrato,Descricao,Cliente,DataInicio,DataFim,"
                               "TempoMaxIntervencao,TipoTempoIntervencao) values ('%1','Contrato %1','%2','%3','%4',"
                               "30,'Minutos')")
                 .arg(numero, cliente, inicio, fim));
        // One link row per pole; an empty list leaves a contract that covers no pole.
        for (const QString &p : polos)
            exec(QStringLiteral("insert into TabContratosPolos (NumContrato,Polo) values ('%1','%2')").arg(numero, p));
    }
    // A ledger row; the sign by the kind, as the writer gives it.
    static void movimento(const QString &produto, const QString &polo, const QString &tipo, int quantidade,
                          const QString &data = QStringLiteral("2024-03-01"),
                          const QString &hora = QStringLiteral("09:00"), const QString &estado = QStringLiteral("''"),
                          const QString &processo = QString())
    {
        // Only "E+" counts as an entry; any other kind gets -1. The quantity itself stays
        // positive: an exit of 2 is stored as sign -1 and quantity 2.
        const int sinal = tipo == QLatin1String("E+") ? 1 : -1;
        // %5 has no quotes around it because estado is a piece of SQL: the default is two quotes,
        // an empty text, and a pending row needs 'P' passed with its quotes. The first arg call
        // fills %1 to %5, the next two %6 and %7, the last %8 and %9.
        exec(QStringLiteral("insert into MovAluguerProdutos (NumProcesso,Data,Hora,Movimento,Estado,Sinal,Quantidade,"
                            "Polo,Produto) values ('%1','%2','%3','%4',%5,%6,%7,'%8','%9')")
                 .arg(processo, data, hora, tipo, estado)
                 .arg(sinal)
                 .arg(quantidade)
                 .arg(polo, produto));
    }
    // A stored occurrence of customer C1 on the contract, pole 00002 and technician 00001.
    static qint32 ocorrencia(const QString &numero, const QString &conclusao = QString(),
                             const QString &contratoGuardado = QStringLiteral("0000000001"),
                             const QString &polo = QStringLiteral("00002"),
                             const QString &tecnico = QStringLiteral("00001"))
    {
        // With no conclusion date the hour is left empty too, giving a pending occurrence; with
        // one, the hour is 17:00. It is registered on 2024-02-20, before the seeded contract
        // begins. The intervention pole stays 00001 whatever pole or technician is passed, and no
        // ledger row is written.
        exec(QString::fromUtf8(
                 "insert into MovOcorrencias (NumProcesso,NumProcessoReclamado,DataRegisto,HoraRegisto,"
                 "DataSaidaTecPolo,HoraSaidaTecPolo,DataConclusao,HoraConclusao,Cliente,NumContrato,Polo,Ocorrencia,"
                 "Responsavel,Contactos,Observacao,Tecnico,PoloIntervencao,Intervencao) values "
                 "('%1','','2024-02-20','08:15','2024-02-20','08:30','%2','%3','C1','%4','%5','00001','Dona Rosa',"
                 "'210000000','Fuga na bomba','%6','00001','00001')")
                 .arg(numero, conclusao, conclusao.isEmpty() ? QString() : QStringLiteral("17:00"), contratoGuardado,
                      polo, tecnico));
        // The database gives NumRegisto, so it is read back by the process number, which a test
        // must keep unique. It is the value abre takes; 0 means no row was found.
        return rows(QStringLiteral("select NumRegisto from MovOcorrencias where NumProcesso='%1'").arg(numero))
            .value(0)
            .value(0)
            .toInt();
    }

    // As the occurrence list's buttons open it.
    FrmMovOcorrenciasINS &abre(qint32 numRegisto, const QString &modo)
    {
        // The opening call only reports success, so the form itself is fetched from the registry.
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(wd::service::abreFormularioEdicao(QString::fromLatin1(FrmMovOcorrenciasINS::FormName), numRegisto,
                                                      modo));
        FrmMovOcorrenciasINS *f = aberto();
        EXPECT_NE(f, nullptr);
        wd::test::showActive(*f);
        wd::test::settle();
        return *f;
    }
    static FrmMovOcorrenciasINS *aberto()
    {
        // Null when no form is registered under the name or when it is of another class, so this
        // also serves to check that the form has closed.
        return dynamic_cast<FrmMovOcorrenciasINS *>(
            wd::forms::FormRegistry::instance().find(QString::fromLatin1(FrmMovOcorrenciasINS::FormName)));
    }
    template <class T = QWidget> static T *c(FrmMovOcorrenciasINS &f, const char *nome)
    {
        // A control that is not found is reported under its name, then null is passed on to the
        // caller.
        T *w = f.control<T>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static ListView *lista(FrmMovOcorrenciasINS &f, const char *nome) { return c<ListView>(f, nome); }
    static QString texto(FrmMovOcorrenciasINS &f, const char *nome) { return c<QLabel>(f, nome)->text(); }
    // Types into a box after selecting what it holds, then Tab.
    static void escreve(QWidget *caixa, const QString &t)
    {
        // Keys go to the box only once it has the focus. The old text is deleted before typing, so
        // an empty t leaves the box empty; a widget that is not a QLineEdit keeps what it held.
        // The final Tab makes the box lose the focus, which is when a form reacts to an entry.
        wd::test::focusOn(caixa);
        if (auto *l = qobject_cast<QLineEdit *>(caixa)) {
            l->selectAll();
            QTest::keyClick(l, Qt::Key_Delete);
        }
        wd::test::typeText(caixa, t);
        QTest::keyClick(caixa, Qt::Key_Tab);
        wd::test::settle(3);
    }
    static void escreveData(FrmMovOcorrenciasINS &f, const char *nome, const QString &t)
    {
        // The date control is a composite, so the keys must go to the text box inside it.
        escreve(c<wd::ui::EDatas>(f, nome)->textBox(), t);
    }
    static void clica(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        wd::test::settle(3);
    }
    // A click on the row, as the mouse gives it.
    static void clicaLinha(ListView *l, int item)
    {
        // Item 1 is model row 0. Column 1 is clicked because the check box sits in column 0, and
        // the row is scrolled into view first since visualRect gives its place in the viewport.
        const QModelIndex i = l->model()->index(item - 1, 1);
        l->scrollTo(i);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(i).center());
        wd::test::settle(3);
    }
    // A click on the row's check box, where the style draws it.
    static void marca(ListView *l, int item)
    {
        const QModelIndex i = l->model()->index(item - 1, 0);
        l->scrollTo(i);
        // The style is asked where it would draw the box for this row, so the click hits it under
        // any style or font size. Without HasCheckIndicator the style would lay out the row as one
        // that has no check box.
        QStyleOptionViewItem opcao;
        opcao.initFrom(l);
        opcao.rect = l->visualRect(i);
        opcao.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect caixa = l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, l);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, caixa.center());
        wd::test::settle(3);
    }
    static int linhaDe(ListView *l, const QString &codigo)
    {
        for (int i = 1; i <= l->itemCount(); ++i)
            if (wd::gRavo().lvw_GetValue(*l, i, QStringLiteral("codigo")) == codigo)
                return i;
        // 0 stands for "not listed", since rows start at 1. With duplicate codes the first row
        // wins.
        return 0;
    }
    // The code must be in the list: a 0 from linhaDe would become model row -1, which is no row.
    static void marcaProduto(ListView *l, const QString &codigo) { marca(l, linhaDe(l, codigo)); }
    // The values of one field, first row to last.
    static QStringList coluna(ListView *l, const QString &campo)
    {
        QStringList out;
        for (int i = 1; i <= l->itemCount(); ++i)
            out << wd::gRavo().lvw_GetValue(*l, i, campo);
        return out;
    }
    static QString seleccionado(ListView *l, const QString &campo)
    {
        // Without a selection the result is an empty text, the same as for a selected row whose
        // field is empty.
        const int s = l->selectedItem();
        return s > 0 ? wd::gRavo().lvw_GetValue(*l, s, campo) : QString();
    }
    static QStringList marcados(ListView *l)
    {
        // Codes come in row order, not in the order they were checked, so an expected list must
        // follow the rows.
        QStringList out;
        for (int i = 1; i <= l->itemCount(); ++i)
            if (l->isChecked(i))
                out << wd::gRavo().lvw_GetValue(*l, i, QStringLiteral("codigo"));
        return out;
    }
    // The customer typed and the box left, as a person starts a new occurrence.
    FrmMovOcorrenciasINS &novaDoCliente(const QString &cliente = QStringLiteral("C1"))
    {
        // No stored record stands behind a new occurrence, hence the 0 with mode "N".
        FrmMovOcorrenciasINS &f = abre(0, QStringLiteral("N"));
        escreve(c(f, "txtCliente"), cliente);
        return f;
    }

    QDateTime agora{QDate(2024, 3, 5), QTime(10, 30, 12)};

private:
    // What the two define calls returned in SetUp. TearDown moves both out, so they can be put
    // back only once.
    wd::service::RelogioPosto m_relogio;
    wd::service::AplicaDireitosBotoes m_direitos;
};

} // namespace ocorrencia_test
