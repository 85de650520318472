/*
 * Builds the database and the surroundings in which voucher tests run, and offers helpers that
 * seed rows, drive windows and read results. For each test the company connection is closed, the
 * engine's procedures, the signing and the recording printer are installed, and the connection is
 * opened again before the company's rows and the two print layouts are inserted. After the test
 * the process-wide hooks are put back, because they outlive the test object. The row list and the
 * environment stand apart from the test class so that a second process can use them without it.
 */
#pragma once

// A company where vouchers are issued and spent: customers C1 and C2
// rounding to two decimals halves away from zero, an invoice type FAC
// ("D+", no cash), a cash sale VDI ("S+", cash), the credit types NCV (no
// cash) and NCX (with cash) that spend vouchers, a crediting type DEV ("D-"),
// a type NAT without effect, VAT code 23 at 23 %, the rule of user 01, the
// signing with the test key (the credit types sign), the layout printer on
// a recording page device and a fixed day.

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "fiscal/signing/assinatura_fecho_servicos.h"
#include "fiscal/signing/assinatura_fixture.h"
#include "fiscal/signing/pode_imprimir_documento.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/print/print_backend.h"
#include "platform/print/printer_catalogue.h"
#include "posting/closing/assinatura_fecho.h"
#include "posting/procedimentos_lancamento.h"
#include "printing/device/step_errors.h"
#include "printing/jobs/print_doc_2004.h"
#include "printing/jobs/receipt_lock.h"
#include "printing/layouts/porta_impressao.h"
#include "printing/layouts/print_doc_2004.h"
#include "printing/windows/frm_imp_vias.h"
#include "support/company_session.h"
#include "support/print_record.h"
#include "ui/controls/control_clock.h"
#include "ui/dialogs/msg_informa.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

#include <memory>
#include <ostream>

// GoogleTest finds these printers through the namespace of the argument's type. The Qt types live
// in the global namespace, so their overloads must stand there, while the one for Currency sits in
// wd.
inline void PrintTo(const QStringList &lista, std::ostream *os)
{
    *os << '[' << lista.join(QStringLiteral(" | ")).toStdString() << ']';
}
inline void PrintTo(const QList<QStringList> &linhas, std::ostream *os)
{
    *os << '{';
    for (const QStringList &l : linhas)
        PrintTo(l, os), *os << ' ';
    *os << '}';
}
namespace wd {
inline void PrintTo(const Currency &valor, std::ostream *os) { *os << valor.toString().toStdString(); }
} // namespace wd

namespace wd::test {

// The company's rows, as a statement list (also run by the second processes).
inline QStringList linhasEmpresaVales()
{
    // Twenty columns in pairs, a number of decimals followed by a rounding mode, matched by
    // position with the twenty values below. A column added here needs its value there.
    const QString arred = QStringLiteral(
        "decvalor,arrevalor,decdesc,arredesc,deciva,arreiva,decmerlin,arremerlin,decdesclin,arredesclin,decivalin,"
        "arreivalin,decmergeral,arremergeral,decdescgeral,arredescgeral,decivageral,arreivageral,dectotalgeral,"
        "arretotalgeral");
    const QString doisMeio = QStringLiteral("2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1");
    // Every numerator starts at 00000000, so the first document of a type is 00000001. Only NCV
    // and NCX have ControloHash set. Vales_Config names one credit type for documents without cash
    // and another for those with it; tests change these values by update.
    return {
        QStringLiteral("insert into ParamGeral (ControlaQuant,CodigoBarras,ContribuinteEmpresa,ActivaHashAntes2011) "
                       "values ('1','0','501234567',0)"),
        QStringLiteral("insert into Actualiza (Versao) values ('000400000350')"),
        QStringLiteral("insert into Armazens (Codigo,Descricao,Carga_Morada,Carga_Localidade,Carga_CodPostal,Carga_Pais) "
                       "values ('001','Sede','Rua da Sede','Lisboa','1000-001','PT')"),
        QStringLiteral("insert into TabPais (Codigo, Descricao) values ('PT', 'Portugal')"),
        QStringLiteral("insert into TabPostal (Codigo, Descricao) values ('1000-001', 'Lisboa'), ('4000-001', 'Porto'), "
                       "('4700-001', 'Braga')"),
        QStringLiteral("insert into Cambios (Codigo, Abreviatura, Valor) values ('E', 'Euro', 1)"),
        QStringLiteral("insert into Caixas (Codigo, Descricao) values ('01', 'Caixa Um')"),
        QStringLiteral("insert into PagaComo (Codigo, Descricao) values ('NUM', 'Numerário')"),
        QStringLiteral("insert into TabIva (Codigo, Descricao, Taxa) values ('23', 'Normal', 23)"),
        QStringLiteral("insert into Clientes (Codigo,Descricao,Contribuinte,Pais,Morada,Local,CodPost,PagaComo,SujeitoPassivo,"
                       "FormulaIVA,CondPag,%1) values ('C1','Cliente Um','500000000','PT','Rua 1','Porto','4000-001',"
                       "'NUM',1,0,0,%2),('C2','Cliente Dois','500000000','PT','Rua 2','Braga','4700-001','NUM',1,0,0,%2)")
            .arg(arred, doisMeio),
        QStringLiteral(
            "insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaCaixa,TipoMovClassifica,UltNumero,"
            "IncrementaMes,ControloHash,Recibo) values "
            "('FAC','Factura','FC','D+','NA','FT','00000000',0,0,0),"
            "('VDI','Venda a Dinheiro','FC','S+','S+','FS','00000000',0,0,0),"
            "('NCV','Nota de Crédito de Vales','FC','D-','NA','NC','00000000',0,1,0),"
            "('NCX','Crédito de Vales em Caixa','FC','S-','S-','NC','00000000',0,1,0),"
            "('DEV','Devolução','FC','D-','NA','NC','00000000',0,0,0),"
            "('NAT','Sem Efeito','FC','NA','NA','FT','00000000',0,0,0)"),
        QStringLiteral("insert into Vales_Config (Tipos,Utilizadores,TiposAbate,Desconto1,Desconto2,Desconto3,Duracao,"
                       "TipoAbateSemCaixa,IvaSemCaixa,TipoAbateComCaixa,IvaComCaixa) values "
                       "('FAC;VDI;DEV;NAT','01;03','FAC;VDI;NAT',1,1,0,30,'NCV','23','NCX','23')"),
    };
}

// What the voucher road needs besides the company's rows, for a test and
// for its second processes: the engine's procedures, the session values,
// the signing with the test key, the layout printer on a recording page
// device with the layouts VL (vouchers) and NC (credits), and a fixed day.
class AmbienteVales {
public:
    // Before gConnEmpresa opens: the engine's triggers reach the
    // connections opened after them.
    void instala(db::EmbeddedEngine &engine)
    {
        // Everything replaced here is process-wide. Where the setter hands back the previous
        // object it is kept in a member, so each call needs a matching repoe.
        installInformationBox();
        registaProcedimentosLancamento(engine);
        printing::registerAppLock(engine);
        ParametrosGerais &pg = parametrosGerais();
        pg.gCasasDecimais = 2;
        pg.gCambioDefeito = QStringLiteral("E");
        pg.gArmazem = QStringLiteral("001");
        pg.gCaixa = QStringLiteral("01");
        // Fixes today at 2024-03-10, the date the tests expect on new credits. It lies after the
        // default issue date of a voucher and before its default expiry.
        ui::setControlsToday([] { return QDate(2024, 3, 10); });
        // The current signing hooks are copied before the next line replaces them; in the other
        // order repoe would put back the replaced ones.
        m_assinatura = posting::fecho::assinaturaFecho();
        fiscal::instalaAssinaturaFecho();
        qputenv(cipherkeys::GeneralKeyVariable, "ChaveGeralTeste17");
        escreveChaveNaConfiguracao(chaveTeste().xml);
        // The only printer is also the default one, so the tests do not depend on the printers of
        // the machine they run on.
        m_catalogue = print::setPrinterCatalogue(std::make_unique<print::FixedPrinterCatalogue>(
            QList<print::FixedPrinterCatalogue::Printer>{{QStringLiteral("Impressora Teste"), QSizeF(11906, 16838)}},
            QStringLiteral("Impressora Teste")));
        // Pages are kept in memory by this device, and impressos reads them from there.
        m_backend = print::setPrintBackend(std::make_unique<print::RecordingPrintBackend>());
        printing::setStepErrorsReachCaller(true);
        m_factory = printing::setPrintDoc2004Factory(
            [] { return std::make_unique<printing::layouts::PrintDoc_2004>(); });
        fiscal::instalaPortaImpressao();
    }
    void repoe()
    {
        // Undoes instala. The saved factory, device and catalogue are moved back to their owners,
        // so this can run only once for each instala.
        printing::definePortaImpressao({});
        printing::setPrintDoc2004Factory(std::move(m_factory));
        printing::setStepErrorsReachCaller(std::nullopt);
        print::setPrintBackend(std::move(m_backend));
        print::setPrinterCatalogue(std::move(m_catalogue));
        posting::fecho::assinaturaFecho() = m_assinatura;
        QFile::remove(cipherkeys::configFilePath());
        qunsetenv(cipherkeys::GeneralKeyVariable);
        ui::setControlsToday({});
        // The parameters return to their default values, not to those they had before instala.
        parametrosGerais() = ParametrosGerais();
    }

private:
    // Holds what was in place before instala, until repoe gives it back. The device and the
    // catalogue are owned here in between.
    posting::fecho::AssinaturaFecho m_assinatura;
    std::unique_ptr<print::PrinterCatalogue> m_catalogue;
    std::unique_ptr<print::PrintBackend> m_backend;
    printing::PrintDoc2004Factory m_factory;
};

// Base of the voucher tests. Most helpers are static and work on the current company connection;
// those that register prompts or open the database file need the test object.
class ValesTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // The base class has already opened the connection, and a connection sees only the
        // triggers registered before it was opened. It is closed here and opened again after the
        // installation.
        gConnEmpresa().Close();
        m_ambiente.instala(engine());
        gConnEmpresa().Open(connectionText());
        for (const QString &sql : linhasEmpresaVales())
            exec(sql);
        // The layouts come after the company's rows because layoutCredito updates TabTipoMov rows
        // that must already exist.
        layoutVale();
        layoutCredito();
    }
    void TearDown() override
    {
        // The base tears down first, while the signing and the printer hooks are still in place;
        // only then are they put back.
        CompanySessionTest::TearDown();
        m_ambiente.repoe();
        forms::setMousePointer(forms::MousePointer::Default);
        forms::FormRegistry::instance().clear();
        // Windows released with deleteLater are destroyed now, so that none survives into the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The voucher layout "VL": its number and value on one page.
    static void layoutVale()
    {
        exec(QStringLiteral("insert into PDocumentos (Codigo,Nome,MainTable,ligacoes,linhainicial,alturalinhas,"
                            "saltolinhas,TPapelSt,OriPort,OriLand,TPapelDef,SemQuebraPagina) values ('VL','Vale',"
                            "'Vales_Mov','',100,100,5,1,1,0,0,0)"));
        // The prefix "Vales_Mov." has ten characters, so index 10 is the first letter of the
        // column name. 'N' puts the number at 20, and the value goes to 30.
        for (const char *campo : {"Vales_Mov.NumeroVale", "Vales_Mov.Vale_Total"})
            exec(QStringLiteral("insert into PCampos (codigodoc,posdoc,tipo,x,y,fname,fsize,fbold,fitalic,funderline,"
                                "fcolor,fieldid,comprimento,align,enabled,obsc) values ('VL',0,1,10,%1,'Arial',9,0,0,0,"
                                "0,'%2',40,0,1,0)")
                     .arg(campo[10] == 'N' ? 20 : 30)
                     .arg(QLatin1String(campo)));
    }
    // The credit document's layout "NC" of the credit types: its type, number and total.
    static void layoutCredito()
    {
        exec(QStringLiteral("insert into PDocumentos (Codigo,Nome,MainTable,ligacoes,linhainicial,alturalinhas,"
                            "saltolinhas,TPapelSt,OriPort,OriLand,TPapelDef,SemQuebraPagina) values ('NC','Credito',"
                            "'MovCliente','',100,100,5,1,1,0,0,0)"));
        // The height grows before it is used, so the three fields stand at 30, 40 and 50.
        int y = 20;
        for (const char *campo : {"MovCliente.Tipo", "MovCliente.Numero", "MovCliente.TotalDoc"})
            exec(QStringLiteral("insert into PCampos (codigodoc,posdoc,tipo,x,y,fname,fsize,fbold,fitalic,funderline,"
                                "fcolor,fieldid,comprimento,align,enabled,obsc) values ('NC',0,1,10,%1,'Arial',9,0,0,0,"
                                "0,'%2',40,0,1,0)")
                     .arg(y += 10)
                     .arg(QLatin1String(campo)));
        // Ties the layout to the credit types with one copy; without this the layout would exist
        // but no type would refer to it.
        exec(QStringLiteral("update TabTipoMov set ImpDoc='NC',Vias=1 where Codigo in ('NCV','NCX')"));
    }
    // What the recording page device was given: each job's texts.
    static QList<QStringList> impressos()
    {
        QList<QStringList> out;
        // A cast to a reference throws if another device is installed, so a test with the wrong
        // setup fails here and does not report an empty result.
        const auto &backend = dynamic_cast<const print::RecordingPrintBackend &>(print::printBackend());
        for (const auto &job : backend.jobs()) {
            QStringList textos;
            // The pages of one job are joined into one list: the outer size counts jobs, not
            // pages.
            for (const print::Page &p : job.pages)
                textos += textList(p);
            out << textos;
        }
        return out;
    }
    // The copies dialog answered as a person: the layout and the copies, then print.
    void respondeVias(const QString &layout, const QString &vias)
    {
        // The answer runs later, when the dialog opens, so the layout and the copies are captured
        // by value.
        prompts().expectWindow(QStringLiteral("frmImpVias"), [layout, vias](QWidget &w) {
            auto &d = static_cast<printing::frmImpVias &>(w);
            showActive(d);
            // No copies: the dialog's "Cancelar".
            if (vias == QLatin1String("0")) {
                QTest::mouseClick(d.cmdCancelar(), Qt::LeftButton);
                return;
            }
            focusOn(d.txtPapel());
            d.txtPapel()->selectAll();
            typeText(d.txtPapel(), layout);
            focusOn(d.txtVias());
            d.txtVias()->selectAll();
            typeText(d.txtVias(), vias);
            // Moving the focus away makes the copies box lose it before the click, as it would for
            // a person who leaves the field.
            focusOn(d.txtCambio());
            QTest::mouseClick(d.cmdFechar(), Qt::LeftButton);
            if (d.isVisible())
                d.hide();
        });
    }

    // A ledger row: an issue row when `descontadoTipo` is empty.
    struct Vale {
        // The defaults make a valid, unused voucher of 10 for C1, so a test names only what
        // differs. Designated initialisers must follow the order of these fields, so moving a
        // field can break the callers.
        const char *numero = "0000000001";
        const char *serie = "";
        const char *cliente = "C1";
        const char *tipo = "FAC";
        const char *numeroDoc = "00000007";
        const char *data = "2024-02-01";
        const char *total = "10";
        const char *validade = "2024-12-31";
        // The type of the document the voucher was spent on. Any text here turns the row into a
        // use row, and vale then fills in that document's number, date and year.
        const char *descontadoTipo = "";
        const char *descontadoValor = "0";
        const char *eliminado = "N";
        // Null is stored as SQL NULL, which is not the same as an empty text.
        const char *observa = nullptr;
    };
    static void vale(const Vale &v)
    {
        // Looks at the first character, so the pointer may be empty text but not null.
        const bool uso = *v.descontadoTipo;
        // The first arg call fills %1 to %9 and the second fills %10 to %16, so the order of the
        // arguments is the order of the columns. The year is cut from the date, which must
        // therefore be yyyy-MM-dd. DataSys is not set, which lets tests tell seeded rows from
        // those written by the program.
        exec(QStringLiteral("insert into Vales_Mov (NumeroVale,Serie,Cliente,Tipo,Numero,Data,Ano,Vale_Total,"
                            "DataValidade,Descontado_Tipo,Descontado_Numero,Descontado_Data,Descontado_Ano,"
                            "Descontado_Valor,Eliminado,Observa,Utilizador) values ('%1','%2','%3','%4','%5','%6','%7',"
                            "%8,'%9','%10','%11','%12','%13',%14,'%15',%16,'01')")
                 .arg(u8(v.numero), u8(v.serie), u8(v.cliente), u8(v.tipo), u8(v.numeroDoc), u8(v.data),
                      u8(v.data).left(4), u8(v.total), u8(v.validade))
                 .arg(u8(v.descontadoTipo), uso ? QStringLiteral("00000099") : QString(),
                      uso ? QStringLiteral("2024-03-01") : QString(), uso ? QStringLiteral("2024") : QString(),
                      u8(v.descontadoValor), u8(v.eliminado),
                      v.observa ? u'\'' + u8(v.observa) + u'\'' : QStringLiteral("NULL")));
    }
    // A customer document header.
    static void documento(const char *tipo, const char *numero, const char *data, const char *total,
                          const char *saldo, const char *cliente = "C1")
    {
        // The effect is copied from the type's definition, so the row agrees with it. The type
        // must already be in TabTipoMov, or the effect is stored empty.
        const QString afecta = rows(QStringLiteral("select AfectaCli from TabTipoMov where Codigo='%1'")
                                        .arg(QLatin1String(tipo)))
                                   .value(0)
                                   .value(0);
        exec(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Descricao,Afecta,TotalDoc,SaldoDoc,"
                            "Utilizador) values ('%1','%2','%3','%4','%5','Cliente','%6',%7,%8,'01')")
                 .arg(u8(tipo), u8(numero), u8(data).left(4), u8(data), u8(cliente), afecta, u8(total), u8(saldo)));
    }
    // An empty result gives an empty string and not an error, because value(0) falls back to a
    // default. A check against an expected text still fails.
    static QString valor(const QString &sql) { return rows(sql).value(0).value(0); }
    static long conta(const QString &tabela) { return valor(QStringLiteral("select count(*) from ") + tabela).toLong(); }
    // A statement run on the company's file from outside the program (the
    // triggers that make a step fail).
    void noFicheiro(const QString &sql)
    {
        // Opens the database file directly, beside the program's own connection, so SQLite's
        // trigger syntax can be used. Opening without the create flag makes a wrong path fail; it
        // does not produce a new empty database.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(tempFile(companyDatabase() + QStringLiteral(".sqlite")).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        char *erro = nullptr;
        // A failed statement is only recorded, so the message is still freed and the handle still
        // closed.
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
        sqlite3_free(erro);
        sqlite3_close(db);
    }

    // What a person does in a window.
    template <class T> static T *c(QWidget &w, const char *nome)
    {
        // A control that is missing or of another type is reported by name and null is returned.
        // The callers use the pointer at once, so the name and the type given must match the
        // window.
        T *x = w.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    static void clica(QWidget &w, const char *nome)
    {
        QTest::mouseClick(c<QPushButton>(w, nome), Qt::LeftButton);
        settle(3);
    }
    // Types into a box (its text replaced) and leaves it with Tab.
    static void escreve(QWidget &w, const char *caixa, const QString &texto)
    {
        auto *t = c<QLineEdit>(w, caixa);
        focusOn(t);
        t->selectAll();
        // The old text is deleted before typing, so an empty new text leaves the box empty.
        QTest::keyClick(t, Qt::Key_Delete);
        typeText(t, texto);
        // Leaving with Tab makes the box lose the focus, so whatever the window does on leaving it
        // runs before the next step.
        QTest::keyClick(t, Qt::Key_Tab);
        settle(3);
    }
    static void clicaLinha(QWidget &w, const char *lista, int linha)
    {
        auto *l = c<forms::ListView>(w, lista);
        // Rows are counted from 1 by the caller and from 0 by the model, so row 1 becomes index 0.
        const QRect r = l->visualRect(l->model()->index(linha - 1, 1));
        // Item views receive mouse events through their viewport, and visualRect gives coordinates
        // in it.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        settle(3);
    }
    static QStringList linhaDaLista(QWidget &w, const char *lista, int linha, int colunas)
    {
        auto *l = c<forms::ListView>(w, lista);
        QStringList out;
        // Columns are counted from 1, and the row number goes to subItem as given, without the
        // shift that clicaLinha needs for the model.
        for (int k = 1; k <= colunas; ++k)
            out << l->subItem(linha, k);
        return out;
    }

private:
    // GoogleTest creates a new object for each test, so the saved state belongs to one SetUp and
    // its TearDown.
    AmbienteVales m_ambiente;
};

} // namespace wd::test
