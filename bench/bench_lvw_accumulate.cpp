// The user waits for 10,000 list rows to merge to 1,000 (lvw_AcumularColuna); the reference is
// plain code: a hash of the other texts, integer thousandths written back, the rows collator-sorted.
#include "bench_util.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/forms/list_view.h"
#include "rules/ravo/ravo.h"

#include <QApplication>
#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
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

// "1,234.250" as 1234250 thousandths: ',' groups, '.' starts the decimals.
qint64 milesimas(QStringView texto)
{
    qint64 inteiro = 0;
    qint64 fraccao = 0;
    int casas = -1;
    for (const QChar c : texto) {
        if (c == u'.')
            casas = 0;
        else if (c.isDigit() && casas < 0)
            inteiro = inteiro * 10 + c.digitValue();
        else if (c.isDigit() && casas < 3)
            fraccao = fraccao * 10 + c.digitValue(), ++casas;
    }
    for (; casas < 3; ++casas)
        fraccao *= 10;
    return inteiro * 1000 + fraccao;
}

// Back to "1,234.250": the whole part grouped by threes, three decimals.
QString texto(qint64 milesimas)
{
    QString inteiro = QString::number(milesimas / 1000);
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, u',');
    return inteiro + u'.' + QStringLiteral("%1").arg(milesimas % 1000, 3, 10, QLatin1Char('0'));
}

struct Grupo {
    QString codigo;
    QString descricao;
    qint64 quantidade;
};

// The merge by plain means, its rows in the list's own order: by the first
// column's text, case aside, in Portuguese, ties in their order of arrival.
std::vector<QStringList> referencia(const std::vector<QStringList> &linhasDados)
{
    QHash<QStringList, size_t> grupoDe;
    std::vector<Grupo> grupos_;
    for (const QStringList &l : linhasDados) {
        const QStringList chave{l[0], l[1]};
        const auto it = grupoDe.constFind(chave);
        if (it == grupoDe.cend()) {
            grupoDe.insert(chave, grupos_.size());
            grupos_.push_back({l[0], l[1], milesimas(l[2])});
        } else {
            grupos_[*it].quantidade += milesimas(l[2]);
        }
    }
    QCollator collator{QLocale(QLocale::Portuguese, QLocale::Portugal)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> chaves;
    chaves.reserve(grupos_.size());
    for (const Grupo &g : grupos_)
        chaves.push_back(collator.sortKey(g.codigo));
    std::vector<size_t> ordem(grupos_.size());
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return chaves[a].compare(chaves[b]) < 0; });
    std::vector<QStringList> out;
    out.reserve(ordem.size());
    for (const size_t i : ordem)
        out.push_back({grupos_[i].codigo, grupos_[i].descricao, texto(grupos_[i].quantidade)});
    return out;
}

std::vector<QStringList> linhasDaLista(const wd::forms::ListView &lista)
{
    std::vector<QStringList> out;
    for (int item = 1; item <= lista.itemCount(); ++item)
        out.push_back({lista.text(item), lista.subItem(item, 1), lista.subItem(item, 2)});
    return out;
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
    const auto enche = [&] {
        lista = std::make_unique<wd::forms::ListView>();
        for (const char *c : {"Codigo", "Descricao", "Quant"})
            lista->addColumn(QString::fromLatin1(c));
        for (const QStringList &l : linhasDados) {
            const int item = lista->addItem(l[0]);
            lista->setSubItem(item, 1, l[1]);
            lista->setSubItem(item, 2, l[2]);
        }
    };

    // Both sides give the same rows, texts and order before any timing.
    enche();
    wd::gRavo().lvw_AcumularColuna(*lista, 2);
    const std::vector<QStringList> nossas = linhasDaLista(*lista);
    const std::vector<QStringList> esperadas = referencia(linhasDados);
    if (nossas != esperadas || int(nossas.size()) != grupos) {
        std::fprintf(stderr, "lvw_accumulate: the list's %zu merged rows differ from the reference's %zu\n",
                     nossas.size(), esperadas.size());
        return 1;
    }

    std::vector<double> nossos, referencias;
    size_t restamReferencia = 0;
    for (int volta = 0; volta < wd::bench::runsWanted(5); ++volta) {
        enche();
        nossos.push_back(wd::bench::medianSeconds(1, [&] { wd::gRavo().lvw_AcumularColuna(*lista, 2); }));
        referencias.push_back(wd::bench::medianSeconds(1, [&] { restamReferencia = referencia(linhasDados).size(); }));
    }
    std::sort(nossos.begin(), nossos.end());
    std::sort(referencias.begin(), referencias.end());
    const double a = nossos[nossos.size() / 2];
    const double b = referencias[referencias.size() / 2];
    std::printf("BENCH rules.lvw_accumulate_10k ratio=%.3f ours=%.6fs reference=%.6fs runs=%zu rows=%d merged=%d/%zu\n",
                b > 0 ? a / b : 0.0, a, b, nossos.size(), linhas, lista->itemCount(), restamReferencia);
    return lista->itemCount() == grupos && restamReferencia == size_t(grupos) ? 0 : 1;
}
