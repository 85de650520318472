#include "loyalty/settlement/atribuicao.h"
#include "loyalty/settlement/atribuicao_detalhe.h"

#include "core/session/session_state.h"

#include <algorithm>
#include <array>
#include <functional>

namespace wd::loyalty {

using namespace ravo_pricing;

namespace {

// The shares a pair's rows carry, in the order the rests are placed.
enum Quota { ValorIRS, DescontoFinanceiro, OutImpostosSemIva, Quotas };
const std::array<const char *, Quotas> kColunas{"ValorIRS", "DescontoFinanceiro", "OutImpostosSemIva"};
// Levels of rounding: general VAT, general discount, document total.
const std::array<int, Quotas> kNiveis{9, 8, 10};

struct LinhaPar {
    QString numRegisto;
    Currency incidencia, montante, descontoPP;
    std::array<Currency, Quotas> quotas;
    bool alterada = false;
};

// The pair's rows completed in memory: shares spread, rests placed. Whether
// any row changed.
bool completaLinhas(QList<LinhaPar> &linhasPar, Currency resto, bool colocaResto, Currency descontoPP,
                    const std::function<Currency(Currency, int)> &arredonda)
{
    if (linhasPar.isEmpty())
        return false;

    // The pair's shares, spread by each row's incidence plus VAT.
    std::array<Currency, Quotas> restos = linhasPar.first().quotas;
    Currency soma;
    for (const LinhaPar &l : linhasPar)
        soma += l.incidencia + l.montante;
    for (LinhaPar &l : linhasPar)
        for (int q : {OutImpostosSemIva, DescontoFinanceiro, ValorIRS}) {
            // Rows adding up to nothing keep the shares as written.
            if (l.quotas[q] == Currency() || soma == Currency())
                continue;
            const double proporcao = (dbl(l.incidencia + l.montante) * 100 / dbl(soma)) / 100;
            l.quotas[q] = arredonda(cur(dbl(l.quotas[q]) * proporcao), kNiveis[q]);
            restos[q] -= l.quotas[q];
            l.alterada = true;
        }
    const auto haRestos = [&] {
        return std::any_of(restos.cbegin(), restos.cend(), [](Currency c) { return c != Currency(); });
    };
    for (LinhaPar &l : linhasPar) {
        if (!haRestos())
            break;
        for (int q : {ValorIRS, DescontoFinanceiro, OutImpostosSemIva})
            if (restos[q] != Currency() && l.quotas[q] != Currency()) {
                l.quotas[q] += restos[q];
                restos[q] = Currency();
                l.alterada = true;
            }
    }

    // What the rounding left of the amount paid.
    if (colocaResto && resto != Currency()) {
        const auto iva = std::find_if(linhasPar.begin(), linhasPar.end(),
                                      [](const LinhaPar &l) { return l.montante > Currency(); });
        if (iva != linhasPar.end()) {
            iva->montante += resto;
            iva->alterada = true;
        } else {
            const auto incidencia = std::find_if(linhasPar.begin(), linhasPar.end(),
                                                 [](const LinhaPar &l) { return l.incidencia > Currency(); });
            if (incidencia != linhasPar.end()) {
                incidencia->incidencia += resto;
                incidencia->alterada = true;
            }
        }
    }

    // The prompt-payment discount, with its own rounding.
    if (descontoPP != Currency()) {
        Currency total;
        for (const LinhaPar &l : linhasPar)
            total += l.incidencia + l.montante;
        if (total != Currency()) {
            Currency espalhado;
            for (LinhaPar &l : linhasPar) {
                const Currency produto = descontoPP * (l.incidencia + l.montante);
                l.descontoPP = arredonda(cur(dbl(produto) / dbl(total)), 2);
                espalhado += l.descontoPP;
                l.alterada = true;
            }
            linhasPar.first().descontoPP += descontoPP - espalhado;
        }
    }

    return std::any_of(linhasPar.cbegin(), linhasPar.cend(), [](const LinhaPar &l) { return l.alterada; });
}

} // namespace

// The rows are taken in the order they were written (NumRegisto): rests and
// the remainder go to the first that qualifies.
void Atribuicao::Completa(const Par &par, Currency resto, bool colocaResto, Currency descontoPP,
                          const QList<LinhaEscrita> *escritas)
{
    const auto arredondaAqui = [this](Currency valor, int nivel) { return arredonda(valor, nivel); };
    if (escritas) {
        QList<LinhaPar> conhecidas;
        for (const LinhaEscrita &e : *escritas)
            conhecidas.append({QString(), e.incidencia, e.montante, e.descontoPP,
                               {e.valorIRS, e.descontoFinanceiro, e.outImpostos}});
        if (!completaLinhas(conhecidas, resto, colocaResto, descontoPP, arredondaAqui))
            return;
    }
    QList<LinhaPar> linhasPar;
    for (const Row &r : linhas(connGravacao,
                               QStringLiteral("Select NumRegisto,Incidencia,Montante,DescontoPP,ValorIRS,"
                                              "DescontoFinanceiro,OutImpostosSemIva from AtribuiIvaCaixa")
                                   + QLatin1String(atribuicao_detalhe::kCondicaoPar)
                                   + QStringLiteral(" Order By NumRegisto"),
                               par.chaves(gUtilizador())))
        linhasPar.append({texto(r[0]), dinheiro(r[1]), dinheiro(r[2]), dinheiro(r[3]),
                          {dinheiro(r[4]), dinheiro(r[5]), dinheiro(r[6])}});
    if (!completaLinhas(linhasPar, resto, colocaResto, descontoPP, arredondaAqui))
        return;

    for (const LinhaPar &l : linhasPar) {
        if (!l.alterada)
            continue;
        static const QString actualiza =
            QStringLiteral("Update AtribuiIvaCaixa set Incidencia=?,Montante=?,DescontoPP=?,ValorIRS=?,"
                           "DescontoFinanceiro=?,OutImpostosSemIva=? where NumRegisto=?");
        atribuicao_detalhe::escreve(connGravacao, actualiza,
                                    {l.incidencia, l.montante, l.descontoPP, l.quotas[ValorIRS],
                                     l.quotas[DescontoFinanceiro], l.quotas[OutImpostosSemIva],
                                     QString::number(l.numRegisto.toLongLong())});
    }
}

} // namespace wd::loyalty
