#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

namespace wd::lookups {

// How a typed code is made ready before it is looked up: padded with "0"
// on the left to a width (EDiv.Zerar: a longer code is not cut), passed
// through a padding rule of the business rules, upper-cased, or used as the
// trim left it; then written back to the box, the box repainted and pending
// events let run, each as the member does it. The product rules are two
// steps, each written, repainted and followed by events: the company's zero
// filling (Ravo.Zerar_Produto_str), then the product a code stands for
// (Obtem_Codigo_Produto: the conversion procedure, then the bar codes); when
// that gives nothing the padded text goes back in the box.
struct PreparacaoCodigo {
    enum class Modo { ComoEscrito, Zerar, Maiusculas, Regra, Produto };
    Modo modo = Modo::ComoEscrito;
    int largura = 0;                               // Zerar
    std::function<QString(const QString &)> regra; // Regra
    bool escreve = false;
    bool repinta = false;
    bool eventos = false;
};

inline PreparacaoCodigo zerar(int largura)
{
    return {PreparacaoCodigo::Modo::Zerar, largura, {}, true, true, true};
}
inline PreparacaoCodigo maiusculas() { return {PreparacaoCodigo::Modo::Maiusculas, 0, {}, true, true, true}; }
inline PreparacaoCodigo pelaRegra(std::function<QString(const QString &)> regra)
{
    return {PreparacaoCodigo::Modo::Regra, 0, std::move(regra), true, true, true};
}
inline PreparacaoCodigo regrasProduto() { return {PreparacaoCodigo::Modo::Produto, 0, {}, true, true, true}; }
inline PreparacaoCodigo comoEscrito(bool repinta = false, bool eventos = false)
{
    return {PreparacaoCodigo::Modo::ComoEscrito, 0, {}, false, repinta, eventos};
}

// The rule of the members whose box may hold a list of codes, each followed
// by ";", as the grid's multiple selection returns it. Validating with
// multiple selection on, a text with ";" longer than comprimentoLista is a
// list: the label shows texto and the call ends there; a shorter one is cut
// to its first `corte` characters and looked up. Without multiple
// selection, or browsing, a text with ";" is cut only when cortaSempre.
// After a multiple-selection browse that chose something the label shows
// texto, also for one row.
struct RegraLista {
    int comprimentoLista = 0;
    int corte = 0;
    bool cortaSempre = false;
    QString texto;
};

// What one member of the lookup family is. Most members are nothing more:
// the engine (lookup_engine.h) runs the lookup's steps on it. Texts of
// queries and fragments are program text; "{distinct}", "{join}" and
// "{tabela}" in them stand for the caller's strDistinct, strInnerJoin and
// the table the call chose.
struct DefinicaoPesquisa {
    QString tabela;                                  // the grid's base table
    QString colunaCodigo = QStringLiteral("Codigo");       // the found row's column for the box
    QString colunaDescricao = QStringLiteral("Descricao"); // and for the label
    QString colunaCondicao = QStringLiteral("Codigo");     // the code condition's column
    QString campoBarra = QStringLiteral("Descricao");      // searched after "\"
    QString campoCodigo = QStringLiteral("Codigo");        // after "/"
    QString campoDefeito = QStringLiteral("Codigo");       // when the caller asks for the grid
    QString prefixoOrdem;                            // put before the search field in the order
    QString colunasLista;                            // the grid's column specification
    QString selectGrelha;                            // the grid's select list
    QString validacao;                               // the check of a typed code; strSQL_Adicional follows
    // A fixed condition of the grid only: the grid's extra text is it followed
    // by strSQL_Adicional, the caller's variable never gains it. "{condicao}"
    // in the queries stands for it (the check carries it in its own text).
    std::function<QString()> condicaoGrelha;
    QString ordemValidacao;                          // after strSQL_Adicional in the check (" order by ...")
    // The code condition when it is not " And <colunaCondicao>='<code>'";
    // given the prepared code, it quotes it itself.
    std::function<QString(const QString &codigo)> condicaoCodigo;
    // Search fields, rows 1..n: {field, caption} or {field, caption, shown
    // column} (the grid searches the field and lists the shown column).
    QList<QStringList> campos;
    QString caption;                                 // the grid's caption (empty: its own)
    PreparacaoCodigo preparacao;
    // False: the box is not trimmed; prefixes, key and code condition read
    // the text as typed (only the emptiness tests trim).
    bool apara = true;
    QString mensagem;                                // not found; "{codigo}" is the box's text
    int elementoCodigo = 1;                          // elements of the grid's result for the box
    int elementoDescricao = 2;                       // and the label
    QString tabelaSituacao;                          // the user's situation filter on it before the grid
    bool propagaErros = false;                       // failures reach the caller
    std::optional<RegraLista> regraLista;
    std::function<QString()> codigoVazio;            // an empty box takes this code first
    // An empty box, or this code, validates as itself with etiquetaFicha
    // and no query (the address of the entity's own record).
    QString codigoFicha;
    QString etiquetaFicha;
};

// A search-field table from its rows {field, caption} (row 0 left empty);
// captions are UTF-8.
QList<QStringList> camposPesquisa(std::initializer_list<std::pair<const char *, const char *>> linhas);
// The search-field table of most members: Codigo "Código", Descricao "Descrição".
QList<QStringList> camposCodigoDescricao();
// The column specification "Código,1200/Descrição,<largura>/".
QString listaCodigoDescricao(int larguraDescricao = 7000);

// A table of codes and descriptions, as most members read it: the grid's
// "Select Codigo,Descricao from <tabela><espaco>With (NoLock) " and the check
// "Select Codigo,Descricao from <tabela><espaco>Where NumRegisto>0 ".
DefinicaoPesquisa tabelaDeCodigos(const QString &tabela, const QString &espaco, PreparacaoCodigo preparacao,
                                  const QString &mensagem, int larguraDescricao = 7000);

// A table of codes zero-padded to `largura`, one blank before "With" and
// "Where", named and told as the program's texts are (Latin-1 name, UTF-8
// message).
DefinicaoPesquisa tabelaZerada(const char *nome, int largura, const char *mensagem);

// A code table in the qualified form: "<tabela>.Codigo" and
// "<tabela>.Descricao" in the queries, the search fields and the code
// condition, the caller's "{distinct}" after Select and "{join}" after the
// table; the found row is read by the plain names.
DefinicaoPesquisa tabelaQualificada(const QString &tabela, PreparacaoCodigo preparacao, const QString &mensagem);

// A code table of the suite's other programs' databases: as tabelaDeCodigos
// (one blank), listed "Código,2000/Descrição,6200/".
DefinicaoPesquisa tabelaDeOutraBase(const QString &tabela, PreparacaoCodigo preparacao, const QString &mensagem);

} // namespace wd::lookups
