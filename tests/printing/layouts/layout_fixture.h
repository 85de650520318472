/*
 * Stores an invoice and its layout as database rows, prints them through the real layout code and
 * hands the resulting pages back to the test. SetUp replaces the process-wide catalogue, backend,
 * printer factory and gate, and TearDown puts the previous ones back. In between, a test inserts
 * its rows with documento, layout and campo, or with layoutFactura, and then prints with imprime
 * or paginasNoEcran. The rows have to be in place before the print, and the literals that name the
 * document in documento and imprime have to agree.
 */
#pragma once

// The layout printer's tests: a company session with a fixed printer list, the
// real layout printer installed behind the print jobs, a print gate that lets
// every document through, and a customer invoice of 50 lines with its layout,
// inserted row by row as the suite stores layouts.

#include "fiscal/signing/pode_imprimir_documento.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/print/print_backend.h"
#include "platform/print/printer_catalogue.h"
#include "platform/runtime/regional.h"
#include "printing/device/pdf_delivery.h"
#include "printing/device/step_errors.h"
#include "printing/jobs/impressoes.h"
#include "printing/jobs/print_doc_2004.h"
#include "printing/jobs/receipt_lock.h"
#include "printing/layouts/porta_impressao.h"
#include "printing/layouts/print_doc_2004.h"
#include "printing/outside/printer2xls.h"
#include "printing/windows/wvs_print.h"
#include "platform/print/preview_control.h"
#include "support/company_session.h"
#include "support/print_record.h"

#include <QCoreApplication>
#include <QDate>

#include <memory>

namespace wd::test {

// One PCampos row; the columns a test sets, the others NULL.
struct Campo {
    // 0 is the header, 1 lines A, 2 the footer and 3 lines B.
    int posdoc = 0;
    // 0 prints fieldid as it stands, 1 evaluates it as a column or expression, 4 is a picture, and
    // 5 with special=2 the page number.
    int tipo = 1;
    int x = 10;
    // Callers pass 0 for fields of lines, whose height on the page comes from the layout's line
    // position.
    int y = 10;
    QString fieldid;
    double comprimento = 0;
    int align = 0;
    int fsize = 9;
    QString fname = QStringLiteral("Arial");
    QString extra; // more "column=value" pairs, separated by ';'
};

class LayoutTest : public CompanySessionTest {
protected:
    // Fifty lines of 5 mm need 250 mm against the 100 mm that layout() gives lines A, so the
    // default invoice runs over several pages.
    static constexpr int kLinhas = 50;

    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // The setters return what was installed before; the members own it until TearDown, so the
        // displaced objects outlive the test.
        m_catalogue = print::setPrinterCatalogue(std::make_unique<print::FixedPrinterCatalogue>(
            QList<print::FixedPrinterCatalogue::Printer>{{QStringLiteral("Impressora Teste"), QSizeF(11906, 16838)}},
            QStringLiteral("Impressora Teste")));
        m_backend = print::setPrintBackend(std::make_unique<print::RecordingPrintBackend>());
        printing::setStepErrorsReachCaller(true);
        printing::registerPrintingComponents();
        printing::registerAppLock(engine());
        RegionalSettings::current().reset();
        // A new printer object for each call, so its members start afresh with every print.
        m_factory = printing::setPrintDoc2004Factory([] { return std::make_unique<printing::layouts::PrintDoc_2004>(); });
        m_gate = printing::definePortaImpressao(
            [](bool, const QString &, const QString &, const QString &, const QString &) { return true; });
        // The type FAC, under which documento() stores its rows and imprime() asks for them.
        exec(QStringLiteral("insert into TabTipoMov (Codigo, Descricao, Modulo, Recibo, Vias) "
                            "values ('FAC', 'Factura', 'CL', 0, 1)"));
    }
    void TearDown() override
    {
        printing::definePortaImpressao(std::move(m_gate));
        printing::setPrintDoc2004Factory(std::move(m_factory));
        // An empty optional rather than false: the test's choice is withdrawn, not reversed.
        printing::setStepErrorsReachCaller(std::nullopt);
        printing::registerPrintingComponents();
        print::setPrintBackend(std::move(m_backend));
        print::setPrinterCatalogue(std::move(m_catalogue));
        CompanySessionTest::TearDown();
        forms::setMousePointer(forms::MousePointer::Default);
        forms::FormRegistry::instance().clear();
        // Objects given to deleteLater() wait for an event loop, and none is run here between
        // tests. A null receiver flushes them for all objects, and doing it last includes those
        // queued by the steps above.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The invoice FAC 00000015/2024 of customer C001 with `linhas` lines; line
    // i costs i euros and a half.
    void documento(int linhas = kLinhas)
    {
        // Tipo, Numero and Ano are the key on which layout() joins this row to the lines; a
        // difference in one of them would leave the print without rows.
        exec(QStringLiteral("insert into MovCliente (Codigo, Descricao, Tipo, Numero, Ano, Data) values "
                            "('C001', 'Cliente de Exemplo, Lda', 'FAC', '00000015', '2024', '2024-03-05')"));
        for (int i = 1; i <= linhas; ++i) {
            exec(QStringLiteral("insert into MovProduto (Codigo, Descricao, Tipo, Numero, Ano, Data, Preco) values "
                                "('P%1', 'Artigo %1', 'FAC', '00000015', '2024', '2024-03-05', %2)")
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(QString::number(i) + QStringLiteral(".5")));
        }
    }

    // The layout row; lines A from 100 mm, 100 mm high, 5 mm a line.
    void layout(const QString &codigo)
    {
        // The main table is the one with the lines, so the query yields a row per article with the
        // customer's columns repeated. Row n has its bottom edge at 100 + 5(n - 1) mm: 100, 105,
        // 110 and so on until the page breaks.
        exec(QStringLiteral("insert into PDocumentos (Codigo, Nome, MainTable, ligacoes, linhainicial, alturalinhas, "
                            "saltolinhas, TPapelSt, OriPort, OriLand, TPapelDef, SemQuebraPagina) values ('%1', "
                            "'Factura', 'MovProduto', 'inner join MovCliente on MovCliente.Tipo=MovProduto.Tipo and "
                            "MovCliente.Numero=MovProduto.Numero and MovCliente.Ano=MovProduto.Ano', 100, 100, 5, 1, "
                            "1, 0, 0, 0)")
                 .arg(codigo));
    }
    void campo(const QString &codigo, int posdoc, int tipo, int x, int y, const QString &fieldid,
               double comprimento = 0, int align = 0, const QString &extra = {})
    {
        Campo c;
        c.posdoc = posdoc;
        c.tipo = tipo;
        c.x = x;
        c.y = y;
        c.fieldid = fieldid;
        c.comprimento = comprimento;
        c.align = align;
        c.extra = extra;
        QString colunas = QStringLiteral("codigodoc, posdoc, tipo, x, y, fname, fsize, fbold, fitalic, funderline, "
                                         "fcolor, fieldid, comprimento, align, enabled, obsc");
        // Quotes in fieldid are doubled so that an expression with its own literals is stored
        // whole: '[#]' + MovProduto.Codigo goes in as '''[#]'' + MovProduto.Codigo'. The font
        // comes from the defaults of Campo, as no parameter sets it.
        QString valores = QStringLiteral("'%1', %2, %3, %4, %5, '%6', %7, 0, 0, 0, 0, '%8', %9, %10, 1, 0")
                              .arg(codigo)
                              .arg(c.posdoc)
                              .arg(c.tipo)
                              .arg(c.x)
                              .arg(c.y)
                              .arg(c.fname)
                              .arg(c.fsize)
                              .arg(QString(c.fieldid).replace(u'\'', QStringLiteral("''")))
                              .arg(c.comprimento)
                              .arg(c.align);
        // Each pair is cut at its first '=', so a value may contain further ones but no ';'.
        // Values go into the SQL unquoted: text must bring its own quotes, as in sepdec=','.
        for (const QString &par : c.extra.split(u';', Qt::SkipEmptyParts)) {
            colunas += u',' + par.section(u'=', 0, 0);
            valores += u',' + par.section(u'=', 1);
        }
        // Both arguments go in with one call, so a percent sign and digit inside a value are not
        // taken for a placeholder.
        exec(QStringLiteral("insert into PCampos (%1) values (%2)").arg(colunas, valores));
    }

    // The invoice's layout: the header's title, customer and page number, lines
    // A of code, description and a price with its running total, the footer's
    // closing text.
    void layoutFactura(const QString &codigo = QStringLiteral("FA"))
    {
        layout(codigo);
        campo(codigo, 0, 0, 10, 20, QStringLiteral("FACTURA"));
        campo(codigo, 0, 1, 10, 30, QStringLiteral("MovCliente.Descricao"), 80);
        campo(codigo, 0, 5, 190, 40, QString(), 30, 1, QStringLiteral("special=2"));
        campo(codigo, 1, 1, 10, 0, QStringLiteral("MovProduto.Codigo"), 25);
        campo(codigo, 1, 1, 40, 0, QStringLiteral("MovProduto.Descricao"), 80);
        // AcumSaltoPag=1 carries this column's total over page breaks, and the separators print
        // 1234.5 as 1.234,50.
        campo(codigo, 1, 1, 190, 0, QStringLiteral("MovProduto.Preco"), 30, 1,
                       QStringLiteral("sepmil='.';sepdec=',';decimais=2;AcumSaltoPag=1"));
        campo(codigo, 2, 0, 10, 250, QStringLiteral("Processado por computador"));
    }

    // Prints FAC 00000015/2024 through the layout, to the preview or a PDF.
    QString imprime(const QString &codigo, bool pdf = false)
    {
        // Without pdf a preview window opens, so the test must have announced it to prompts()
        // first, as paginasNoEcran does.
        QString nomePdf;
        printing::ImprimeDocumento(codigo, QStringLiteral("001"), QStringLiteral("FAC"), QStringLiteral("00000015"),
                                   QStringLiteral("2024"), Variant(Date::fromDate(QDate(2024, 3, 5))),
                                   QStringLiteral("C001"), QStringLiteral("Cliente de Exemplo, Lda"), {}, {},
                                   QStringLiteral("EUR"), true, false, false, pdf, nomePdf, {}, false);
        return nomePdf;
    }

    // The pages of the preview, kept before it is closed by its title bar.
    std::vector<print::Page> paginasNoEcran(const QString &codigo)
    {
        std::vector<print::Page> paginas;
        // The handler has to be registered before the print that opens the window. It fills a
        // local by reference, which works because it runs during imprime(). Pages count from 1 and
        // are copied, since the document belongs to the window. If no window appears the result is
        // empty, so tests check the size before taking a page.
        prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) {
            const print::PreviewDocument &d = static_cast<printing::WVSPrint &>(w).VP()->document();
            for (int i = 1; i <= d.pageCount(); ++i)
                paginas.push_back(d.page(i));
            w.close();
        });
        imprime(codigo);
        return paginas;
    }

    static QString valor(const QString &sql)
    {
        // No row and an empty first column both give an empty string; a test that must tell them
        // apart needs a count.
        const QList<QStringList> r = rows(sql);
        return r.isEmpty() || r.front().isEmpty() ? QString() : r.front().front();
    }

private:
    std::unique_ptr<print::PrinterCatalogue> m_catalogue;
    std::unique_ptr<print::PrintBackend> m_backend;
    printing::PrintDoc2004Factory m_factory;
    printing::PortaImpressao m_gate;
};

} // namespace wd::test
