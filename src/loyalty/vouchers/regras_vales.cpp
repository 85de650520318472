#include "loyalty/vouchers/regras_vales.h"

#include "core/ediv/ediv.h"
#include "core/ediv/ediv_amount.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_reads.h"

#include <algorithm>
#include <cmath>

namespace wd::loyalty::vales {

using namespace ravo_pricing;

bool utilizadorNaLista(const QString &lista, const QString &utilizador)
{
    const QString codigo = utilizador.trimmed();
    if (codigo.isEmpty())
        return false;
    const QString texto = lista.trimmed();
    const bool temSeparadores = std::any_of(texto.begin(), texto.end(), [](QChar c) { return !c.isLetterOrNumber(); });
    QStringList itens;
    if (temSeparadores) {
        QString item;
        for (const QChar c : texto) {
            if (c.isLetterOrNumber()) {
                item += c;
            } else if (!item.isEmpty()) {
                itens << item;
                item.clear();
            }
        }
        if (!item.isEmpty())
            itens << item;
    } else {
        for (qsizetype i = 0; i < texto.size(); i += 2)
            itens << texto.mid(i, 2);
    }
    return itens.contains(codigo, Qt::CaseInsensitive);
}

QString padraoContem(const QString &codigo)
{
    return u'%' + db::likeLiteral(codigo) + u'%';
}

std::optional<Row> regraDoUtilizador(const QString &colunaTipos, const QString &tipo, const QString &colunas)
{
    // Utilizadores first, then the caller's columns.
    QString sql = QStringLiteral("Select Utilizadores,") + colunas + QStringLiteral(" from Vales_Config");
    QStringList chaves;
    if (!tipo.trimmed().isEmpty()) {
        sql += QStringLiteral(" where ") + colunaTipos + QStringLiteral(" like ?");
        chaves << padraoContem(tipo);
    }
    sql += QStringLiteral(" order by NumRegisto");
    for (Row regra : linhas(gConnEmpresa(), sql, chaves)) {
        if (!utilizadorNaLista(texto(regra.front()), gUtilizador()))
            continue;
        regra.removeFirst();
        return regra;
    }
    return std::nullopt;
}

std::optional<Row> primeiraConfiguracao(const QString &colunas)
{
    return linha(gConnEmpresa(), QStringLiteral("Select Top 1 ") + colunas + QStringLiteral(" from Vales_Config order by NumRegisto"),
                 {});
}

void bloqueiaClientes(const ado::Connection &conn)
{
    if (executa(conn, QStringLiteral("Update LockCli set Tmp=1"), {}) < 1)
        throw RtError(-2147467259, QStringLiteral("A tabela de bloqueio LockCli não tem o seu registo."));
}

QString proximoNumeroVale(const ado::Connection &conn)
{
    const std::optional<Row> maximo = linha(conn, QStringLiteral("Select Maximo=max(NumeroVale) from Vales_Mov"), {});
    const double anterior = maximo ? ravo_reads::numero(texto(maximo->front())) : 0;
    const double seguinte = std::floor(anterior) + 1;
    return gEDiv().Zerar(QString::number(seguinte, 'f', 0), 10, QStringLiteral("0"), true);
}

QString proximaSerie(const ado::Connection &conn, const QString &numeroVale)
{
    // Read as numbers: as text "9" would come after "10".
    double maior = 0;
    for (const Row &r : linhas(conn, QStringLiteral("Select distinct Serie from Vales_Mov where NumeroVale=?"),
                               {numeroVale}))
        maior = std::max(maior, std::floor(ravo_reads::numero(texto(r.front()))));
    return QString::number(maior + 1, 'f', 0);
}

QString montante(Currency valor) { return ediv_format::fdNumAparado(valor, parametrosGerais().gCasasDecimais); }

Currency valorDoTexto(const QString &texto)
{
    return TextoParaValor(texto, QStringLiteral(","), QStringLiteral("."));
}

QString campoTipo(const QString &tipo, const QString &coluna)
{
    ado::Connection empresa;
    return LeCampoTabela(QStringLiteral("TabTipoMov"), coluna, QStringLiteral("Codigo"), tipo, {}, empresa);
}

bool valeExpirado(const QString &dataValidade, const QString &dataUso)
{
    return !dataValidade.trimmed().isEmpty() && dataValidade.trimmed() < dataUso.trimmed();
}

} // namespace wd::loyalty::vales
