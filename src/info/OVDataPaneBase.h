#pragma once
// The object panes: table screens that show one object, as its typed record
// (SkyObject: the panes read no key). The base (OVBaseDataViewController)
// keeps it and the "More" button; the row cell (OVDataViewCell) is a title and
// a value; the general pane (OVDataViewController1) and its meteor-shower and
// named-star forms list their detail rows. Each has a header of its own; this
// one gathers them for the panes and callers that take them all.

#include "info/OVBaseDataViewController.h"
#include "info/OVDataViewCell.h"
#include "info/OVDataViewController1.h"
#include "info/OVMeteorDataPaneViewController.h"
#include "info/OVNamedStarDataViewController.h"
