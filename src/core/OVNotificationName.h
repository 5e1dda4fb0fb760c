/*
 * Gives posters and observers shared constants for the texts that link them, so a misspelt
 * identifier stops the build instead of becoming a notification that no one hears. Names and
 * payload keys sit in two namespaces, because a key is looked up inside a notification and is not
 * announced itself. `all` holds views of the names in the order of their declarations, without
 * copying the texts. Everything here is fixed at compile time, so the constants can be used during
 * static initialisation and from any thread.
 */
#pragma once
// The names of the notifications the subsystems announce to each other, and
// the keys of their user-info payloads. An online feed declares the names it
// posts itself, in this namespace in its own header, and its row of
// OVOnlineFeeds lists them: the vocabulary is `all` below and those rows'
// names (OVOnlineFeeds::postedNames()). A class listens with one handler for
// a list of names and dispatches on the name, in a fixed order:
//
//   m_Observer.observe({OVNotificationName::timeChanged, OVNotificationName::quitApp},
//                      [this](const ov::Notification& n) { handleNotifications(n); });
//
// Delivery is synchronous on the posting thread. Only "cloudmapready",
// "pickManagerReady", "cloudRecordsChanged" and the "setSQLViewed",
// "unsetSQLViewed" and "refreshAttributeDisplays" that follow it may arrive
// off the main thread; their observers hand view and GL work to the main thread.

#include <array>
#include <string_view>

namespace OVNotificationName {

// Each name is a char array whose text equals its identifier. Comparing two such arrays with ==
// compares addresses; one side has to be a std::string or std::string_view for the texts to be
// compared. Case counts: "clearSkies" would be a different name.
inline constexpr char clearskies[] = "clearskies";
// The first of the names that may arrive off the main thread, so its handler cannot touch views or
// GL directly.
inline constexpr char cloudmapready[] = "cloudmapready";
// OVError::alertWithRestart posts this before it builds its question. As delivery is synchronous,
// a handler that blocks here delays the question.
inline constexpr char dismissPopover[] = "dismissPopover";
inline constexpr char doneLaunching[] = "doneLaunching";
inline constexpr char minimizeMainPopupmenu[] = "minimizeMainPopupmenu";
inline constexpr char orientationChanged[] = "orientationChanged";
// OVError::alertWithRestart posts this from inside the alert's completion, after the flag is
// toggled. The handlers therefore run while that completion is still on the stack.
inline constexpr char quitApp[] = "quitApp";
inline constexpr char showStandaloneHelpURL[] = "showStandaloneHelpURL";
// The related names are spelt unevenly: this one and stopOpenGLAnimation say "OpenGL", while
// slowGLAnimation further down says "GL". A text search for "OpenGLAnimation" misses the third.
inline constexpr char startOpenGLAnimation[] = "startOpenGLAnimation";
inline constexpr char stopOpenGLAnimation[] = "stopOpenGLAnimation";
// This text is also the beginning of "timeChangedManually", so a handler has to compare whole
// names: a test for the prefix "timeChanged" would accept both.
inline constexpr char timeChanged[] = "timeChanged";
inline constexpr char turnOnCompass[] = "turnOnCompass";
// One letter away from updatedARMode, which is declared far below. Both compile wherever a name is
// expected, so a mix-up shows only at run time.
inline constexpr char updatedVRMode[] = "updatedVRMode";
// The position may be for J2000 or for the date, and the key ofDate in the payload tells which. A
// handler that ignores the key mixes two frames that drift apart by about 50 arcseconds a year
// along the ecliptic.
inline constexpr char aimRADecl[] = "aimRADecl";
inline constexpr char centerSolarSystemObject[] = "centerSolarSystemObject";
inline constexpr char centerWithUUID[] = "centerWithUUID";
// May be posted off the main thread, and the names that follow from it then arrive on that same
// thread, because each post runs its observers before it returns.
inline constexpr char cloudRecordsChanged[] = "cloudRecordsChanged";
inline constexpr char refreshAttributeDisplays[] = "refreshAttributeDisplays";
inline constexpr char refreshStatusbar[] = "refreshStatusbar";
// Also the tail of "unsetFavorite": searching that text for "setFavorite" succeeds at index 2.
// Dispatch has to test for equality, not for a contained text. The same holds for setSQLViewed,
// setSQLFavorite and their "unset" partners.
inline constexpr char setFavorite[] = "setFavorite";
// Differs in threading from setSQLFavorite, which is not among the names allowed off the main
// thread. A handler shared by both has to meet the stricter case.
inline constexpr char setSQLViewed[] = "setSQLViewed";
inline constexpr char unsetFavorite[] = "unsetFavorite";
inline constexpr char unsetSQLViewed[] = "unsetSQLViewed";
// The pair stands as Will, then Did. The two long texts differ only in that word, so check it when
// copying a line.
inline constexpr char UIDatabaseConnectionWillUpdateNotification[] = "UIDatabaseConnectionWillUpdateNotification";
inline constexpr char UIDatabaseConnectionDidUpdateNotification[] = "UIDatabaseConnectionDidUpdateNotification";
inline constexpr char accelTime[] = "accelTime";
inline constexpr char changeViewpointIdiom[] = "changeViewpointIdiom";
inline constexpr char compassStateChanged[] = "compassStateChanged";
inline constexpr char compassUpdate[] = "compassUpdate";
inline constexpr char doubleTap[] = "doubleTap";
inline constexpr char dragMove[] = "dragMove";
inline constexpr char flybyTarget[] = "flybyTarget";
inline constexpr char hoverOverTarget[] = "hoverOverTarget";
// Easily confused with lockTarget, declared further down; they are two separate names, and
// listening for one does not bring the other. unlockedFromTarget and unlockFromTarget form the
// same kind of pair.
inline constexpr char lockedTarget[] = "lockedTarget";
inline constexpr char longPressEnd[] = "longPressEnd";
inline constexpr char longPressStart[] = "longPressStart";
inline constexpr char lookangleChangedByCompass[] = "lookangleChangedByCompass";
inline constexpr char majorModeChanged[] = "majorModeChanged";
// May arrive off the main thread, unlike the other names here that begin with "pick".
inline constexpr char pickManagerReady[] = "pickManagerReady";
inline constexpr char pickNoMoreObjects[] = "pickNoMoreObjects";
inline constexpr char pickObjectsSelected[] = "pickObjectsSelected";
inline constexpr char pickPopupClosed[] = "pickPopupClosed";
inline constexpr char popToFront[] = "popToFront";
inline constexpr char shadowTarget[] = "shadowTarget";
inline constexpr char singleTap[] = "singleTap";
// Like slewStart, carries its data as the notification's object, a plain pointer to a dictionary.
// The pointer owns nothing, so a handler that needs the contents after it returns has to copy
// them.
inline constexpr char slewDone[] = "slewDone";
inline constexpr char slewStart[] = "slewStart";
inline constexpr char statusChanged[] = "statusChanged";
inline constexpr char turnOffCompass[] = "turnOffCompass";
inline constexpr char unlockedFromTarget[] = "unlockedFromTarget";
inline constexpr char unlockFromTarget[] = "unlockFromTarget";
inline constexpr char adjustSkyImageTool[] = "adjustSkyImageTool";
inline constexpr char centerComet[] = "centerComet";
inline constexpr char centerSETI[] = "centerSETI";
inline constexpr char clearSelectedObjects[] = "clearSelectedObjects";
inline constexpr char clearWindows[] = "clearWindows";
inline constexpr char compassDialStateChanged[] = "compassDialStateChanged";
inline constexpr char demo[] = "demo";
// Its counterpart disableRotation is a name of its own, declared further down. A class that
// follows the state has to list both; the same goes for allowDragging with preventDragging and
// overviewOn with overviewOff.
inline constexpr char enableRotation[] = "enableRotation";
inline constexpr char enterShyMode[] = "enterShyMode";
inline constexpr char exitShyMode[] = "exitShyMode";
inline constexpr char mainMenuXButtonSelected[] = "mainMenuXButtonSelected";
inline constexpr char menuDragEnd[] = "menuDragEnd";
inline constexpr char overviewOn[] = "overviewOn";
inline constexpr char pickPopupSelected[] = "pickPopupSelected";
inline constexpr char popupMenuDismissed[] = "popupMenuDismissed";
// One of several separate names about settings, next to prefsWhenWhereChanged, prefsLoaded and
// systemPrefsChanged. None implies another, so an observer lists each one it depends on.
inline constexpr char prefsChanged[] = "prefsChanged";
inline constexpr char returnToEarth[] = "returnToEarth";
inline constexpr char showHelp[] = "showHelp";
inline constexpr char showNekkidPlanets[] = "showNekkidPlanets";
inline constexpr char showPluto[] = "showPluto";
inline constexpr char showStatus[] = "showStatus";
inline constexpr char showSubMenu[] = "showSubMenu";
inline constexpr char showWUFromObservatory[] = "showWUFromObservatory";
inline constexpr char splashDone[] = "splashDone";
inline constexpr char startLocationServices[] = "startLocationServices";
inline constexpr char statusPacketUpdated[] = "statusPacketUpdated";
// The A of this series is declared far below, after systemPrefsChanged, so look there before
// adding another.
inline constexpr char testSomethingB[] = "testSomethingB";
inline constexpr char testSomethingC[] = "testSomethingC";
inline constexpr char timeChangedManually[] = "timeChangedManually";
inline constexpr char timeToNow[] = "timeToNow";
inline constexpr char closeWU[] = "closeWU";
inline constexpr char constFlip[] = "constFlip";
inline constexpr char disableRotation[] = "disableRotation";
inline constexpr char dismissPlanetActionPopupMenu[] = "dismissPlanetActionPopupMenu";
inline constexpr char findWindowStateChange[] = "findWindowStateChange";
inline constexpr char fixedInSpace[] = "fixedInSpace";
inline constexpr char gotoTarget[] = "gotoTarget";
inline constexpr char lockTarget[] = "lockTarget";
inline constexpr char overviewOff[] = "overviewOff";
inline constexpr char showExtendedPickData[] = "showExtendedPickData";
inline constexpr char showPlanetariumClock[] = "showPlanetariumClock";
inline constexpr char slowGLAnimation[] = "slowGLAnimation";
inline constexpr char switchingToSpaceflight[] = "switchingToSpaceflight";
inline constexpr char undeployDropdowns[] = "undeployDropdowns";
inline constexpr char userChangedAttributes[] = "userChangedAttributes";
inline constexpr char userChangedFavorite[] = "userChangedFavorite";
inline constexpr char allowDragging[] = "allowDragging";
inline constexpr char beaconStateChanged[] = "beaconStateChanged";
inline constexpr char lensFlareChanged[] = "lensFlareChanged";
// A separate name from prefsWhenWhereChanged just below; code that depends on the place has to
// choose deliberately which of them it observes.
inline constexpr char locationChanged[] = "locationChanged";
inline constexpr char prefsWhenWhereChanged[] = "prefsWhenWhereChanged";
inline constexpr char preventDragging[] = "preventDragging";
inline constexpr char showComets[] = "showComets";
inline constexpr char starColorUpdated[] = "starColorUpdated";
inline constexpr char nightvision[] = "nightvision";
inline constexpr char updatedARMode[] = "updatedARMode";
inline constexpr char commandURL[] = "commandURL";
inline constexpr char deleteMessage[] = "deleteMessage";
inline constexpr char fetchNSNData[] = "fetchNSNData";
inline constexpr char geocoderError[] = "geocoderError";
inline constexpr char hideSpinner[] = "hideSpinner";
inline constexpr char newsItemSelected[] = "newsItemSelected";
inline constexpr char notInUS[] = "notInUS";
inline constexpr char refreshMessages[] = "refreshMessages";
inline constexpr char showOnboarding[] = "showOnboarding";
inline constexpr char showSpinner[] = "showSpinner";
inline constexpr char showSupportdesk[] = "showSupportdesk";
inline constexpr char showURL[] = "showURL";
inline constexpr char tutorialClosed[] = "tutorialClosed";
// Starts with a capital, as TwitterAccessDenied does, while twitterLoginCanceled and
// twitterPermission start small. The texts are case-sensitive, so use the constant and do not
// retype the name.
inline constexpr char TwitterAccessGranted[] = "TwitterAccessGranted";
inline constexpr char vexoStatusUpdate[] = "vexoStatusUpdate";
inline constexpr char setPrimaryViewpoint[] = "setPrimaryViewpoint";
inline constexpr char setTitleString[] = "setTitleString";
inline constexpr char showNSNList[] = "showNSNList";
// Not an alias of NetworkReachabilityChangedNotification: the texts differ, and so an observer of
// one is not an observer of the other.
inline constexpr char kOVReachabilityChangedNotification[] = "kOVReachabilityChangedNotification";
inline constexpr char aimAtDSO[] = "aimAtDSO";
inline constexpr char aimLookangle[] = "aimLookangle";
inline constexpr char chartMode[] = "chartMode";
inline constexpr char clearOn[] = "clearOn";
inline constexpr char closeMiniWhatsUp[] = "closeMiniWhatsUp";
inline constexpr char dragBegin[] = "dragBegin";
inline constexpr char flyingStopped[] = "flyingStopped";
inline constexpr char mainPopupHide[] = "mainPopupHide";
inline constexpr char mainScreenVisibility[] = "mainScreenVisibility";
inline constexpr char moveCloserToTarget[] = "moveCloserToTarget";
inline constexpr char moveFurtherFromTarget[] = "moveFurtherFromTarget";
inline constexpr char NetworkReachabilityChangedNotification[] = "NetworkReachabilityChangedNotification";
inline constexpr char nextSpaceflightTarget[] = "nextSpaceflightTarget";
inline constexpr char orbitEarth[] = "orbitEarth";
inline constexpr char overviewLegendOff[] = "overviewLegendOff";
inline constexpr char overviewLegendOn[] = "overviewLegendOn";
inline constexpr char prefsLoaded[] = "prefsLoaded";
inline constexpr char presentationMode[] = "presentationMode";
inline constexpr char prevSpaceflightTarget[] = "prevSpaceflightTarget";
// The names about "viewed" are easy to mix up: setAsViewed pairs by meaning with unsetViewed, not
// with a constant called unsetAsViewed, and the SQL pair above is separate again.
inline constexpr char setAsViewed[] = "setAsViewed";
inline constexpr char setMagFilter[] = "setMagFilter";
inline constexpr char setSQLFavorite[] = "setSQLFavorite";
inline constexpr char showDataSummary[] = "showDataSummary";
inline constexpr char showDemoMenu[] = "showDemoMenu";
inline constexpr char showFavoritesMenu[] = "showFavoritesMenu";
inline constexpr char showFindDialog[] = "showFindDialog";
inline constexpr char showInbox[] = "showInbox";
inline constexpr char showPickData[] = "showPickData";
inline constexpr char showPlanetariumDisplayFromWU[] = "showPlanetariumDisplayFromWU";
inline constexpr char showPPIP[] = "showPPIP";
inline constexpr char showPrefs[] = "showPrefs";
inline constexpr char showSETI[] = "showSETI";
inline constexpr char systemPrefsChanged[] = "systemPrefsChanged";
inline constexpr char testSomethingA[] = "testSomethingA";
inline constexpr char toolbarEndsScrolling[] = "toolbarEndsScrolling";
inline constexpr char toolbarStartsScrolling[] = "toolbarStartsScrolling";
inline constexpr char topDisplayBarReady[] = "topDisplayBarReady";
inline constexpr char TwitterAccessDenied[] = "TwitterAccessDenied";
inline constexpr char twitterLoginCanceled[] = "twitterLoginCanceled";
inline constexpr char twitterPermission[] = "twitterPermission";
inline constexpr char uiTranslucencyChanged[] = "uiTranslucencyChanged";
inline constexpr char unsetSQLFavorite[] = "unsetSQLFavorite";
inline constexpr char unsetViewed[] = "unsetViewed";
inline constexpr char urlConnectionError[] = "urlConnectionError";
inline constexpr char userChangedViewed[] = "userChangedViewed";
inline constexpr char vexoCommand[] = "vexoCommand";
// A new name needs three edits: its constant, its entry in `all` and the array's size, now 173. An
// entry beyond the size stops the build, but a size of 174 with 173 entries compiles and leaves an
// empty view at the end. A constant without an entry also compiles and is simply absent from the
// list.
inline constexpr char viewedUpdated[] = "viewedUpdated";

// Every name of the vocabulary but the online feeds' own.
inline constexpr std::array<std::string_view, 173> all = {
    clearskies,
    cloudmapready,
    dismissPopover,
    doneLaunching,
    minimizeMainPopupmenu,
    orientationChanged,
    quitApp,
    showStandaloneHelpURL,
    startOpenGLAnimation,
    stopOpenGLAnimation,
    timeChanged,
    turnOnCompass,
    updatedVRMode,
    aimRADecl,
    centerSolarSystemObject,
    centerWithUUID,
    cloudRecordsChanged,
    refreshAttributeDisplays,
    refreshStatusbar,
    setFavorite,
    setSQLViewed,
    unsetFavorite,
    unsetSQLViewed,
    UIDatabaseConnectionWillUpdateNotification,
    UIDatabaseConnectionDidUpdateNotification,
    accelTime,
    changeViewpointIdiom,
    compassStateChanged,
    compassUpdate,
    doubleTap,
    dragMove,
    flybyTarget,
    hoverOverTarget,
    lockedTarget,
    longPressEnd,
    longPressStart,
    lookangleChangedByCompass,
    majorModeChanged,
    pickManagerReady,
    pickNoMoreObjects,
    pickObjectsSelected,
    pickPopupClosed,
    popToFront,
    shadowTarget,
    singleTap,
    slewDone,
    slewStart,
    statusChanged,
    turnOffCompass,
    unlockedFromTarget,
    unlockFromTarget,
    adjustSkyImageTool,
    centerComet,
    centerSETI,
    clearSelectedObjects,
    clearWindows,
    compassDialStateChanged,
    demo,
    enableRotation,
    enterShyMode,
    exitShyMode,
    mainMenuXButtonSelected,
    menuDragEnd,
    overviewOn,
    pickPopupSelected,
    popupMenuDismissed,
    prefsChanged,
    returnToEarth,
    showHelp,
    showNekkidPlanets,
    showPluto,
    showStatus,
    showSubMenu,
    showWUFromObservatory,
    splashDone,
    startLocationServices,
    statusPacketUpdated,
    testSomethingB,
    testSomethingC,
    timeChangedManually,
    timeToNow,
    closeWU,
    constFlip,
    disableRotation,
    dismissPlanetActionPopupMenu,
    findWindowStateChange,
    fixedInSpace,
    gotoTarget,
    lockTarget,
    overviewOff,
    showExtendedPickData,
    showPlanetariumClock,
    slowGLAnimation,
    switchingToSpaceflight,
    undeployDropdowns,
    userChangedAttributes,
    userChangedFavorite,
    allowDragging,
    beaconStateChanged,
    lensFlareChanged,
    locationChanged,
    prefsWhenWhereChanged,
    preventDragging,
    showComets,
    starColorUpdated,
    nightvision,
    updatedARMode,
    commandURL,
    deleteMessage,
    fetchNSNData,
    geocoderError,
    hideSpinner,
    newsItemSelected,
    notInUS,
    refreshMessages,
    showOnboarding,
    showSpinner,
    showSupportdesk,
    showURL,
    tutorialClosed,
    TwitterAccessGranted,
    vexoStatusUpdate,
    setPrimaryViewpoint,
    setTitleString,
    showNSNList,
    kOVReachabilityChangedNotification,
    aimAtDSO,
    aimLookangle,
    chartMode,
    clearOn,
    closeMiniWhatsUp,
    dragBegin,
    flyingStopped,
    mainPopupHide,
    mainScreenVisibility,
    moveCloserToTarget,
    moveFurtherFromTarget,
    NetworkReachabilityChangedNotification,
    nextSpaceflightTarget,
    orbitEarth,
    overviewLegendOff,
    overviewLegendOn,
    prefsLoaded,
    presentationMode,
    prevSpaceflightTarget,
    setAsViewed,
    setMagFilter,
    setSQLFavorite,
    showDataSummary,
    showDemoMenu,
    showFavoritesMenu,
    showFindDialog,
    showInbox,
    showPickData,
    showPlanetariumDisplayFromWU,
    showPPIP,
    showPrefs,
    showSETI,
    systemPrefsChanged,
    testSomethingA,
    toolbarEndsScrolling,
    toolbarStartsScrolling,
    topDisplayBarReady,
    TwitterAccessDenied,
    twitterLoginCanceled,
    twitterPermission,
    uiTranslucencyChanged,
    unsetSQLFavorite,
    unsetViewed,
    urlConnectionError,
    userChangedViewed,
    vexoCommand,
    viewedUpdated,
};

}  // namespace OVNotificationName

namespace OVNotificationKey {

// Payload keys are not part of `all`, so adding one needs no change there. Writer and reader must
// use the same constant, as a wrong key looks just like a value that was not sent.
inline constexpr char screenPointX[] = "screenPointX";
inline constexpr char screenPointY_Origin_UL[] = "screenPointY_Origin_UL";
inline constexpr char statustext[] = "statustext";
inline constexpr char statusTextState[] = "statusTextState";
inline constexpr char azimuth[] = "azimuth";
inline constexpr char elevation[] = "elevation";
// ra and dec are other keys than raRads and decRads below: a value stored under one is not found
// under the other, so poster and handler have to agree on the pair.
inline constexpr char ra[] = "ra";
inline constexpr char dec[] = "dec";
inline constexpr char datetime[] = "datetime";
inline constexpr char majorMode[] = "majorMode";
inline constexpr char timeAccel[] = "timeAccel";
inline constexpr char bestname[] = "bestname";
inline constexpr char pickWindowID[] = "pickWindowID";
inline constexpr char searchname[] = "searchname";
inline constexpr char viewed[] = "viewed";
inline constexpr char favorite[] = "favorite";
inline constexpr char uuid[] = "uuid";
inline constexpr char cloudRecordsChangedOrAdded[] = "cloudRecordsChangedOrAdded";
inline constexpr char cloudRecordsDeleted[] = "cloudRecordsDeleted";
inline constexpr char flag[] = "flag";
inline constexpr char flagState[] = "flagState";
// Begins with a capital T; a lookup of "toggleState" would not find it.
inline constexpr char ToggleState[] = "ToggleState";
// A key inside a payload, not to be confused with the notification prefsWhenWhereChanged.
inline constexpr char whenWhereChanged[] = "whenWhereChanged";
inline constexpr char id[] = "id";
inline constexpr char demoFileName[] = "demoFileName";
inline constexpr char name[] = "name";
// The same text as the "title" field of the inbox records that OVOnlineServices takes; "URL" below
// matches a field there too. Changing either text here would part the two.
inline constexpr char title[] = "title";
inline constexpr char objectID[] = "objectID";
inline constexpr char newsfeedTitle[] = "newsfeedTitle";
inline constexpr char URL[] = "URL";
inline constexpr char originX[] = "originX";
inline constexpr char originY[] = "originY";
inline constexpr char width[] = "width";
inline constexpr char height[] = "height";
inline constexpr char zipcode[] = "zipcode";
inline constexpr char whichRow[] = "whichRow";
inline constexpr char notifications[] = "notifications";
inline constexpr char year[] = "year";
inline constexpr char month[] = "month";
inline constexpr char day[] = "day";
inline constexpr char hour[] = "hour";
// A using-directive for this namespace together with one for std would make a plain `min`
// ambiguous, so write the qualified name.
inline constexpr char min[] = "min";
inline constexpr char sec[] = "sec";
inline constexpr char GMT[] = "GMT";
// The one constant here whose identifier differs from its text: `class` is a keyword in C++, hence
// the underscore, which is not part of the key.
inline constexpr char class_[] = "class";
inline constexpr char fov[] = "fov";
inline constexpr char raRads[] = "raRads";
inline constexpr char decRads[] = "decRads";
inline constexpr char hoverMultiplier[] = "hoverMultiplier";
// The key of the dictionary that "slewStart" and "slewDone" point at as
// their object (a const ov::Dict*).
inline constexpr char centerContext[] = "centerContext";
// An "aimRADecl" position computed for the date (not J2000 catalogue coordinates).
inline constexpr char ofDate[] = "ofDate";

}  // namespace OVNotificationKey
