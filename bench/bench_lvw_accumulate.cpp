// 10,000 list rows of three columns merging to 1,000 (ten rows of each code
// and description, their quantities added up) through lvw_AcumularColuna,
// against the same grouping over a vector of the rows' texts: a hash of the
// other columns' texts, each group's quantity read, added exactly and
// written back after each addition, the merged rows dropped.
#include "bench_util.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "platform/forms/list_view.h"
#include "rules/ravo/ravo.h"

#include <QApplication>
#include <QHash>

#include <vector>

namespace {

constexpr int linhas = 10000;
constexpr int grupos = 1000;

std::vector<QStringList> dados()
{
    std::vector<QStringList> out;
    out.reserve(linhas);
    for (int r = 0; r < linhas; ++r) {
        const int g = (r * 7919) % grupos; // the groups spread over the list
        out.push_back({QStringLiteral("P%1").arg(g, 5, 10, QLatin1Char('0')), QStringLiteral("Produto %1").arg(g),
                       QStringLiteral("%1.250").arg(r % 9 + 1)});
    }
    return out;
}

QString soma(const QString &a, const QString &b)
{
    const wd::Currency total = wd::TextoParaValor(a, QStringLiteral(","), QStringLiteral("."))
                               + wd::TextoParaValor(b, QStringLiteral(","), QStringLiteral("."));
    return wd::gEDiv()
        .FDNum(total, wd::parametrosGerais().gCasasDecimaisQuant, 0, 0, QStringLiteral(","), QStringLiteral("."))
        .trimmed();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wd::parametrosGerais().gCasasDecimaisQuant = 3;
    const std::vector<QStringList> linhasDados = dados();

    // Both start from the filled rows; the filling is not timed.
    std::unique_ptr<wd::forms::ListView> lista;
    std::vector<QStringList> copia;
    int restamNossas = 0;
    int restamReferencia = 0;
    const auto enche = [&] {
        lista = std::make_unique<wd::forms::ListView>();
        for (const char *c : {"Codigo", "Descricao", "Quant"})
            lista->addColumn(QString::fromLatin1(c));
        for (const QStringList &l : linhasDados) {
            const int item = lista->addItem(l[0]);
            lista->setSubItem(item, 1, l[1]);
            lista->setSubItem(item, 2, l[2]);
        }
        copia = linhasDados;
    };
    std::vector<double> nossos, referencias;
    for (int volta = 0; volta < 5; ++volta) {
        enche();
        nossos.push_back(wd::bench::medianSeconds(1, [&] {
            wd::gRavo().lvw_AcumularColuna(*lista, 2);
            restamNossas = lista->itemCount();
        }));
        referencias.push_back(wd::bench::medianSeconds(1, [&] {
            QHash<QStringList, size_t> grupoDe;
            std::vector<QStringList> out;
            for (const QStringList &l : copia) {
                const QStringList chave{l[0], l[1]};
                const auto it = grupoDe.constFind(chave);
                if (it == grupoDe.cend()) {
                    grupoDe.insert(chave, out.size());
                    out.push_back(l);
                } else {
                    out[*it][2] = soma(out[*it][2], l[2]);
                }
            }
            restamReferencia = int(out.size());
        }));
    }
    std::sort(nossos.begin(), nossos.end());
    std::sort(referencias.begin(), referencias.end());
    const double a = nossos[nossos.size() / 2];
    const double b = referencias[referencias.size() / 2];
    std::printf("BENCH rules.lvw_accumulate_10k ratio=%.3f ours=%.6fs reference=%.6fs runs=5 rows=%d merged=%d/%d\n",
                b > 0 ? a / b : 0.0, a, b, linhas, restamNossas, restamReferencia);
    return restamNossas == grupos && restamReferencia == grupos ? 0 : 1;
}
