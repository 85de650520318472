#include "session/testcmd/comando_testes.h"

#include "platform/db/engine.h"
#include "platform/db/odbc/access_driver.h"
#include "platform/db/odbc/odbc_engine.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace wd::session {

namespace produtos_teste_mdb_detail {

int colunaProduto(const std::vector<db::ColumnInfo> &colunas, const char *nome)
{
    const int i = db::columnIndex(colunas, QLatin1String(nome));
    if (i >= 0)
        return i;
    throw RtError(rterr::InvalidProcedureCall,
                  QStringLiteral("A tabela produtos do ficheiro de testes não tem a coluna %1.")
                      .arg(QLatin1String(nome)));
}

QList<ProdutoTeste> lidos(db::ResultSet &rs)
{
    const auto &c = rs.columns();
    const int artigo = colunaProduto(c, "codigoArtigo"), descricao = colunaProduto(c, "Descricao"),
              codigo = colunaProduto(c, "codigo"), equivalencia = colunaProduto(c, "Equivalencia"),
              iva = colunaProduto(c, "IvaTabVenda"), localizacao = colunaProduto(c, "Localizacao"),
              unidade = colunaProduto(c, "UnidadeCompra"), custo = colunaProduto(c, "PrecoCusto"),
              pv1 = colunaProduto(c, "PrecoVenda1"), pv2 = colunaProduto(c, "PrecoVenda2"),
              pv3 = colunaProduto(c, "PrecoVenda3");
    QList<ProdutoTeste> out;
    std::vector<Variant> l;
    while (rs.fetch(l)) {
        auto texto = [&l](int i) { return l[size_t(i)].toStringOrEmpty(); };
        out.append({texto(artigo), texto(descricao), texto(codigo), texto(equivalencia), texto(iva),
                    texto(localizacao), texto(unidade), l[size_t(custo)], l[size_t(pv1)], l[size_t(pv2)],
                    l[size_t(pv3)]});
    }
    return out;
}

} // namespace produtos_teste_mdb_detail

QList<ProdutoTeste> leProdutosTesteMdb(const QString &ficheiro)
{
    using namespace produtos_teste_mdb_detail;
    const QFileInfo info(ficheiro);
    if (ficheiro.trimmed().isEmpty())
        throw RtError(rterr::FileNotFound, QStringLiteral("O ficheiro de testes não está definido (BaseDadosTestes)."));
    if (!info.isFile())
        throw RtError(rterr::FileNotFound,
                      QStringLiteral("O ficheiro de testes \"%1\" não existe.").arg(QDir::toNativeSeparators(ficheiro)));
    db::OdbcOptions opcoes = db::accessFileOptions(info);
    opcoes.extraAttributes.push_back({QStringLiteral("DefaultDir"), info.absolutePath()});
    try {
        db::OdbcEngine motor(opcoes);
        std::unique_ptr<db::Session> sessao = db::openAccessSession(motor);
        std::vector<db::BoundParameter> semParametros;
        QList<ProdutoTeste> produtos;
        try {
            db::StatementResult r = sessao->execute(
                QStringLiteral("select * from produtos order by codigoArtigo ASC ,Equivalencia DESC"), semParametros);
            if (r.resultSets.empty())
                throw RtError(rterr::InvalidProcedureCall, QStringLiteral("A tabela produtos não devolveu linhas."));
            produtos = lidos(*r.resultSets.front());
        } catch (const db::DbError &) {
            // A driver without that order: the same rows, ordered here.
            db::StatementResult r = sessao->execute(QStringLiteral("select * from produtos"), semParametros);
            if (r.resultSets.empty())
                throw RtError(rterr::InvalidProcedureCall, QStringLiteral("A tabela produtos não devolveu linhas."));
            produtos = lidos(*r.resultSets.front());
            std::stable_sort(produtos.begin(), produtos.end(), [](const ProdutoTeste &a, const ProdutoTeste &b) {
                const int artigo = a.codigoArtigo.compare(b.codigoArtigo, Qt::CaseInsensitive);
                if (artigo != 0)
                    return artigo < 0;
                return a.Equivalencia.compare(b.Equivalencia, Qt::CaseInsensitive) > 0;
            });
        }
        sessao->close();
        return produtos;
    } catch (const db::DbError &e) {
        throw RtError(rterr::PathFileAccessError, QStringLiteral("O ficheiro de testes \"%1\" não pode ser lido (%2).")
                                                      .arg(QDir::toNativeSeparators(ficheiro), e.first().description));
    }
}

} // namespace wd::session
