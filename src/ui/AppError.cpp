#include "ui/AppError.h"

#include "ui/Failures.h"

AppError::AppError(ui::Failure failure)
    : failure_(std::move(failure)),
      utf8_((failure_.message + (failure_.file.isEmpty() ? QString() : QStringLiteral(": ") + failure_.file)).toUtf8())
{
}

AppError::AppError(Kind, QString description, QString file)
    : AppError(ui::Failure{std::move(description), std::move(file), {}})
{
}

AppError AppError::fileAccess(const QString& file) { return AppError(ui::fileAccess(file)); }
