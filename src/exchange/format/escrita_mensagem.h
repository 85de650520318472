#pragma once

// The text of one message as a builder writes it: fitted fields, literal
// parts and line breaks, in order. Every value is checked against the
// Windows-1252 page and fitted by FormataCampo_str; a refusal names where
// the value came from.

#include "exchange/format/origem.h"

#include <QString>
#include <QStringView>

namespace wd::exchange {

class QueltComNet;

class EscritaMensagem {
public:
    explicit EscritaMensagem(QueltComNet &troca) : m_troca(troca) {}

    // A field of a value (the value itself is not changed).
    EscritaMensagem &campo(const Valor &v, qint16 largura, const char *modo);
    // A field of a caller's variable, which mode "E" leaves fitted in place
    // (trimmed, without CR and LF, cut to the width).
    EscritaMensagem &campo(QString &variavel, qint16 largura, const char *modo, const Origem &origem);
    // A field of a text the program itself writes ("0", a caption).
    EscritaMensagem &campo(const QString &texto, qint16 largura, const char *modo);
    EscritaMensagem &literal(QStringView texto);
    EscritaMensagem &brancos(int quantos);
    EscritaMensagem &quebraLinha();
    // A text as it stands (a free text carried after a header), checked
    // against the page.
    EscritaMensagem &textoLivre(const QString &texto, const Origem &origem);

    const QString &texto() const { return m_texto; }
    QString tira() { return std::move(m_texto); }

private:
    QString ajusta(Variant &valor, qint16 largura, const char *modo, const Origem &origem);

    QueltComNet &m_troca;
    QString m_texto;
};

// The routing header of text and entity messages: emitter and receiver
// (fitted in place), today's date "dd-mm-yyyy" and the code.
void cabecalhoEncaminhamento(EscritaMensagem &m, QString &emissor, QString &receptor, const QString &codigo);

} // namespace wd::exchange
