/*
 * Joins message and file into UTF-8 bytes kept for what().
 */
#include "ui/AppError.h"

// utf8_ is built from failure_, so failure_ must stay declared before it.
AppError::AppError(ui::Failure failure)
    : failure_(std::move(failure)),
      utf8_((failure_.message + (failure_.file.isEmpty() ? QString() : QStringLiteral(": ") + failure_.file)).toUtf8())
{
}
