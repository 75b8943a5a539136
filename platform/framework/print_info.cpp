/*
 * Defines constructor and destructor where QPrinter is complete, as unique_ptr needs to delete it.
 */
#include "framework/print_info.h"

#include <QPrinter>

CPrintInfo::CPrintInfo() = default;

CPrintInfo::~CPrintInfo() = default;
