#pragma once

// The commands the window and the command line share, over the TagGrid interface.
#include "commands/DeducePattern.h"
#include "commands/DeduceTags.h"
#include "commands/ExportList.h"
#include "commands/ExportTemplate.h"
#include "commands/FolderFiles.h"
#include "commands/NamePattern.h"
#include "commands/ReadCheck.h"
#include "commands/RenameFiles.h"
#include "commands/RowCells.h"
#include "commands/TagGrid.h"
#include "commands/TrackNumbers.h"
#include "commands/WriteTags.h"
