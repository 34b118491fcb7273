#pragma once
// How document windows plug into the main window.
//
// CreateWeatherFrame is defined by the weather windows (ui/editing, the
// CSAFrame with its form and list). The main window calls it for File
// New, File Open, Window > New Window and at start-up. It:
//   - creates a CDocFrame on the set whose MenuId() is 3 (kMenuWeather),
//   - registers the frame's views with the set (CDocument::AddView) and
//     sends them the initial update,
//   - applies the saved "Frame position" placement
//     (RestorePlacement in ui/framework/window_placement_qt.h with
//     settings::kFramePosition, through doc.Platform()),
//   - and returns the frame unshown, not yet in the MDI area.
// The main window then adds it to its MDI area (the geometry set stays),
// shows and activates it. The frame writes its placement and removes its
// views when it is destroyed; closing follows CDocFrame::closeEvent.
//
// CreateReportFrame is defined by the report window (ui/weather, the
// CReportFrame holding CWeatherReportView); it registers its view and sends
// the initial update the same way.
//
// The station database's window is made by the application itself
// (ui/stations/station_frame.h), once, at start-up.

namespace nimbulon {

class CDocFrame;
class CMainFrame;
class CNimbxDoc;

CDocFrame* CreateWeatherFrame(CMainFrame& mainFrame, CNimbxDoc& doc);

// The decoded-report window on a set (menu 2), printing with the
// application's printer.
CDocFrame* CreateReportFrame(CMainFrame& mainFrame, CNimbxDoc& doc);

}  // namespace nimbulon
