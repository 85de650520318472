/*
 * Builds run-time errors, with standard() taking the Portuguese text for a number from
 * description() and the constructor joining number and text into the line that what() returns.
 */
#include "platform/runtime/rt_error.h"

namespace wd {

// The line for what() is composed from m_description, because the parameter has already been moved
// from by then; this relies on m_what being declared after m_description. standard(13) gives "13:
// Tipos incompatíveis", held as UTF-8.
RtError::RtError(long number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_what(QString(QString::number(number) + QStringLiteral(": ") + m_description).toStdString())
{
}

RtError RtError::standard(long number, QString source)
{
    return RtError(number, rterr::description(number), std::move(source));
}

QString rterr::description(long number)
{
    switch (number) {
    case InvalidProcedureCall: return QStringLiteral("Chamada de procedimento ou argumento inválido");
    case Overflow: return QStringLiteral("Capacidade excedida");
    case OutOfMemory: return QStringLiteral("Memória insuficiente");
    case SubscriptOutOfRange: return QStringLiteral("Índice fora do intervalo");
    case DivisionByZero: return QStringLiteral("Divisão por zero");
    case TypeMismatch: return QStringLiteral("Tipos incompatíveis");
    case BadFileNameOrNumber: return QStringLiteral("Nome ou número de ficheiro incorrecto");
    case FileNotFound: return QStringLiteral("Ficheiro não encontrado");
    case PathFileAccessError: return QStringLiteral("Erro de acesso ao caminho/ficheiro");
    case PathNotFound: return QStringLiteral("Caminho não encontrado");
    case ObjectVariableNotSet: return QStringLiteral("Variável de objecto não definida");
    case InvalidUseOfNull: return QStringLiteral("Utilização inválida de Nulo");
    case CannotCreateObject: return QStringLiteral("Não é possível criar o objecto");
    // Numbers without a case above, 3021 for example, get this general text and no error of their
    // own.
    default: return QStringLiteral("Erro definido pela aplicação ou pelo objecto");
    }
}

} // namespace wd
