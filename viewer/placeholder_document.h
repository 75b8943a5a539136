// CPlaceholderDocument: a stand-in for the image document until it exists. It
// opens any readable file through the framework's default open and stores
// nothing; the image document replaces it in the document template.
#pragma once

#include "framework/document.h"

class CPlaceholderDocument : public CDocument {};
