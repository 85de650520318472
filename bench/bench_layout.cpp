// layout.pdf_500: a 500-line customer invoice printed by the layout printer
// (its queries on the embedded company, the fields formatted and placed, the
// page breaks with their carried totals, the page numbers) to a PDF file,
// against the same pages recorded once and drawn straight on the page device
// into a PDF at the same resolution. The print gate lets the document through;
// the layout keeps no counter.

#include "bench_company.h"
#include "bench_util.h"

#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/prompt_service.h"
#include "platform/print/page_renderer.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/print/print_backend.h"
#include "platform/print/printer_catalogue.h"
#include "platform/print/twips.h"
#include "printing/device/pdf_delivery.h"
#include "printing/layouts/porta_impressao.h"
#include "printing/layouts/print_doc_2004.h"
#include "printing/outside/printer2xls.h"
#include "printing/windows/wvs_print.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kLinhas = 500;

void exec(const QString &sql) { wd::gConnEmpresa().Execute(sql, nullptr, wd::ado::adExecuteNoRecords); }

void campo(int posdoc, int tipo, int x, int y, const QString &fieldid, int comprimento, int align,
           const QString &extraColunas = {}, const QString &extraValores = {})
{
    exec(QStringLiteral("insert into PCampos (codigodoc, posdoc, tipo, x, y, fname, fsize, fbold, fitalic, funderline, "
                        "fcolor, fieldid, comprimento, align, enabled, obsc%1) values ('FA', %2, %3, %4, %5, 'Arial', "
                        "9, 0, 0, 0, 0, '%6', %7, %8, 1, 0%9)")
             .arg(extraColunas)
             .arg(posdoc)
             .arg(tipo)
             .arg(x)
             .arg(y)
             .arg(fieldid)
             .arg(comprimento)
             .arg(align)
             .arg(extraValores));
}

// The invoice and its layout, as the layout printer's tests have them.
void preparaEmpresa()
{
    exec(QStringLiteral("insert into MovCliente (Codigo, Descricao, Tipo, Numero, Ano, Data) values "
                        "('C001', 'Cliente de Exemplo, Lda', 'FAC', '00000015', '2024', '2024-03-05')"));
    for (int i = 1; i <= kLinhas; ++i) {
        exec(QStringLiteral("insert into MovProduto (Codigo, Descricao, Tipo, Numero, Ano, Data, Preco) values "
                            "('P%1', 'Artigo %1 com descrição longa', 'FAC', '00000015', '2024', '2024-03-05', %2.5)")
                 .arg(i, 3, 10, QLatin1Char('0'))
                 .arg(i));
    }
    exec(QStringLiteral("insert into PDocumentos (Codigo, Nome, MainTable, ligacoes, linhainicial, alturalinhas, "
                        "saltolinhas, TPapelSt, OriPort, OriLand, TPapelDef, SemQuebraPagina, ActivaContador) values "
                        "('FA', 'Factura', 'MovProduto', 'inner join MovCliente on MovCliente.Tipo=MovProduto.Tipo and "
                        "MovCliente.Numero=MovProduto.Numero and MovCliente.Ano=MovProduto.Ano', 100, 100, 5, 1, 1, 0, "
                        "0, 0, 0)"));
    campo(0, 0, 10, 20, QStringLiteral("FACTURA"), 0, 0);
    campo(0, 1, 10, 30, QStringLiteral("MovCliente.Descricao"), 80, 0);
    campo(0, 5, 190, 40, QString(), 30, 1, QStringLiteral(",special"), QStringLiteral(",2"));
    campo(1, 1, 10, 0, QStringLiteral("MovProduto.Codigo"), 25, 0);
    campo(1, 1, 40, 0, QStringLiteral("MovProduto.Descricao"), 80, 0);
    campo(1, 1, 190, 0, QStringLiteral("MovProduto.Preco"), 30, 1, QStringLiteral(",sepmil,sepdec,decimais,AcumSaltoPag"),
          QStringLiteral(",'.',',',2,1"));
    campo(2, 0, 10, 250, QStringLiteral("Processado por computador"), 0, 0);
}

wd::printing::PedidoPrintDoc pedido(const QString &pdf)
{
    wd::printing::PedidoPrintDoc p;
    p.Config = QStringLiteral("FA");
    p.sWhere = QStringLiteral("MovProduto.tipo='FAC' and MovProduto.numero='00000015' and MovProduto.ano='2024' "
                              "order by MovProduto.NumRegisto");
    p.blnEcran = pdf.isEmpty();
    p.Cambio = QStringLiteral("EUR");
    p.strMainTable = QStringLiteral("MovProduto");
    p.strTipoDOC = QStringLiteral("FAC");
    p.strNumeroDOC = QStringLiteral("00000015");
    p.strAnoDoc = QStringLiteral("2024");
    p.strPDataDoc = QStringLiteral("2024-03-05");
    p.strNomeFicheiroGerar = pdf;
    return p;
}

// Keeps the pages of the preview and closes it.
class GuardaPaginas : public wd::forms::PromptAnswerer {
public:
    int answerMessage(const wd::forms::Prompt &) override { return 1; }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        if (auto *janela = qobject_cast<wd::printing::WVSPrint *>(prompt.window)) {
            const wd::print::PreviewDocument &d = janela->VP()->document();
            for (int i = 1; i <= d.pageCount(); ++i)
                paginas.push_back(d.page(i));
        }
        prompt.window->hide();
    }
    std::vector<wd::print::Page> paginas;
};

void desenhaPaginas(const std::vector<wd::print::Page> &paginas, const QString &caminho)
{
    QPdfWriter writer(caminho);
    writer.setResolution(int(wd::print::kTwipsPerInch));
    writer.setPageLayout(wd::print::pageLayoutOf(paginas.front()));
    QPainter painter(&writer);
    for (size_t i = 0; i < paginas.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(wd::print::pageLayoutOf(paginas[i]));
            writer.newPage();
        }
        wd::print::renderPage(painter, paginas[i], wd::print::kTwipsPerInch);
    }
    painter.end();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gServidor() = wd::bench::benchServer;
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("teste");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gUtilizador() = QStringLiteral("01");
    wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=sa;Password=teste")
                                .arg(wd::bench::benchServer, wd::bench::benchDatabase));
    wd::print::setPrinterCatalogue(std::make_unique<wd::print::FixedPrinterCatalogue>(
        QList<wd::print::FixedPrinterCatalogue::Printer>{{QStringLiteral("Impressora"), QSizeF(11906, 16838)}},
        QStringLiteral("Impressora")));
    wd::print::setPrintBackend(std::make_unique<wd::print::RecordingPrintBackend>());
    wd::printing::registerPrintingComponents();
    wd::printing::definePortaImpressao([](bool, const QString &, const QString &, const QString &, const QString &) {
        return true;
    });
    preparaEmpresa();

    GuardaPaginas guarda;
    wd::forms::PromptService::instance().setAnswerer(&guarda);
    {
        wd::printing::layouts::PrintDoc_2004 doc;
        wd::printing::PedidoPrintDoc p = pedido({});
        doc.Imprime(p);
    }
    const std::vector<wd::print::Page> paginas = guarda.paginas;
    if (paginas.empty()) {
        std::fprintf(stderr, "the layout printed no page\n");
        return 1;
    }
    const QString nosso = dir.filePath(QStringLiteral("nosso.pdf"));
    const QString referencia = dir.filePath(QStringLiteral("referencia.pdf"));
    wd::bench::compare(
        "layout.pdf_500", 5,
        [&] {
            wd::printing::layouts::PrintDoc_2004 doc;
            wd::printing::PedidoPrintDoc p = pedido(nosso);
            doc.Imprime(p);
        },
        [&] { desenhaPaginas(paginas, referencia); },
        "lines=" + std::to_string(kLinhas) + " pages=" + std::to_string(paginas.size()));
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::gConnEmpresa().Close();
    return 0;
}
