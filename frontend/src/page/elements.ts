// page/: the parts every screen shares — element table, notifications, confirmation, dialogs,
// clipboard, drops, links, escaping and the host bridge. Imports nothing from the other folders.
//
// The page's table of element references, looked up once when the script runs
// (main.ts builds it right after the state record) and shared by every module.
//
// Entries named after the element id in lower camel case. Elements that are
// always in the page are looked up with `required` (a missing one stops the
// build of the table loudly); those whose handlers registration may skip are
// looked up with `optional` and typed nullable.

function required<T extends HTMLElement = HTMLElement>(id: string): T {
  const el = document.getElementById(id);
  if (!el) throw new Error(`Page element #${id} is missing`);
  return el as T;
}

function optional<T extends HTMLElement = HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

function lookUp() {
  return {
    // Unlock screen
    loginScreen: required("login-screen"),
    loginTitle: required("login-title-text"),
    loginSubtitle: required("login-subtitle-text"),
    pinHiddenInput: required<HTMLInputElement>("pin-hidden-input"),
    pinDots: [0, 1, 2, 3].map((i) => required(`dot-${i}`)),
    keyBtns: Array.from(document.querySelectorAll<HTMLButtonElement>(".key-btn[data-value]")),
    keyClear: required<HTMLButtonElement>("key-clear"),
    keyBackspace: required<HTMLButtonElement>("key-backspace"),
    themeToggleLogin: required<HTMLButtonElement>("theme-toggle-login"),

    // Workspace
    appContainer: required("app-container"),
    navAll: optional<HTMLButtonElement>("nav-all"),
    navPasswords: optional<HTMLButtonElement>("nav-passwords"),
    navDatabases: optional<HTMLButtonElement>("nav-databases"),
    navApiKeys: optional<HTMLButtonElement>("nav-apikeys"),
    navHealth: optional<HTMLButtonElement>("nav-health"),
    countAll: required("count-all"),
    countPasswords: required("count-passwords"),
    countDatabases: required("count-databases"),
    countApiKeys: required("count-apikeys"),
    countHealthIssues: required("count-health-issues"),
    btnAbout: optional<HTMLButtonElement>("btn-about"),
    lockTimerText: required("lock-timer-text"),
    btnExport: required<HTMLButtonElement>("btn-export"),
    btnImport: required<HTMLButtonElement>("btn-import"),
    btnChangePin: required<HTMLButtonElement>("btn-change-pin"),
    btnLock: required<HTMLButtonElement>("btn-lock"),
    searchInput: required<HTMLInputElement>("search-input"),
    themeToggleDashboard: required<HTMLButtonElement>("theme-toggle-dashboard"),
    btnAddItem: required<HTMLButtonElement>("btn-add-item"),
    btnEmptyAdd: required<HTMLButtonElement>("btn-empty-add"),
    categoryTitle: required("category-title"),
    filtersSummary: required("filters-summary"),
    credentialsGrid: required("credentials-grid"),
    emptyState: required("empty-state"),

    // About dialog
    aboutModal: optional("about-modal"),
    aboutBtnClose: optional<HTMLButtonElement>("about-btn-close"),
    aboutBtnOk: optional<HTMLButtonElement>("about-btn-ok"),

    // Editor
    itemModal: optional("item-modal"),
    itemForm: required<HTMLFormElement>("item-form"),
    modalTitle: required("modal-title"),
    modalBtnClose: required<HTMLButtonElement>("modal-btn-close"),
    formItemId: required<HTMLInputElement>("form-item-id"),
    typePassword: required<HTMLInputElement>("type-password"),
    typeDatabase: required<HTMLInputElement>("type-database"),
    typeApiKey: optional<HTMLInputElement>("type-apikey"),
    formTitle: required<HTMLInputElement>("form-title"),
    passwordFieldsContainer: required("password-fields-container"),
    databaseFieldsContainer: required("database-fields-container"),
    formWebsite: required<HTMLInputElement>("form-website"),
    formUsername: required<HTMLInputElement>("form-username"),
    formDbHost: required<HTMLInputElement>("form-db-host"),
    formDbPort: required<HTMLInputElement>("form-db-port"),
    formDbName: required<HTMLInputElement>("form-db-name"),
    formDbUser: required<HTMLInputElement>("form-db-user"),
    formValue: required<HTMLInputElement>("form-value"),
    formBtnToggleVisibility: required<HTMLButtonElement>("form-btn-toggle-visibility"),
    formBtnGenerate: required<HTMLButtonElement>("form-btn-generate"),
    formNotes: required<HTMLTextAreaElement>("form-notes"),
    formBtnCancel: required<HTMLButtonElement>("form-btn-cancel"),
    generatorSettings: required("generator-settings"),
    genLength: required<HTMLInputElement>("gen-length"),
    genLengthVal: required("gen-length-val"),
    genUpper: required<HTMLInputElement>("gen-upper"),
    genLower: required<HTMLInputElement>("gen-lower"),
    genNumbers: required<HTMLInputElement>("gen-numbers"),
    genSymbols: required<HTMLInputElement>("gen-symbols"),
    passwordStrengthContainer: required("password-strength-container"),
    passwordStrengthBar: required("password-strength-bar"),
    passwordStrengthText: required("password-strength-text"),

    // PIN-change dialog
    pinModal: optional("pin-modal"),
    pinSetup1: required<HTMLInputElement>("pin-setup-1"),
    pinSetup2: required<HTMLInputElement>("pin-setup-2"),
    pinSetupBtnCancel: required<HTMLButtonElement>("pin-setup-btn-cancel"),
    pinSetupBtnSave: required<HTMLButtonElement>("pin-setup-btn-save"),
    pinModalBtnClose: required<HTMLButtonElement>("pin-modal-btn-close"),

    // Emergency-key and recovery dialogs
    emergencyKeyModal: optional("emergency-key-modal"),
    displayEmergencyKey: optional("display-emergency-key"),
    btnCopyEmergencyKey: optional<HTMLButtonElement>("btn-copy-emergency-key"),
    btnConfirmEmergencyKey: optional<HTMLButtonElement>("btn-confirm-emergency-key"),
    btnForgotPin: optional<HTMLButtonElement>("btn-forgot-pin"),
    recoveryModal: optional("recovery-modal"),
    recoveryBtnClose: optional<HTMLButtonElement>("recovery-btn-close"),
    recoveryKeyInput: optional<HTMLInputElement>("recovery-key-input"),
    recoveryNewPin: optional<HTMLInputElement>("recovery-new-pin"),
    recoveryConfirmPin: optional<HTMLInputElement>("recovery-confirm-pin"),
    btnDoRecoverPin: optional<HTMLButtonElement>("btn-do-recover-pin"),

    // Import dialog
    importModal: optional("import-modal"),
    importDropzone: required("import-dropzone"),
    importFileInput: required<HTMLInputElement>("import-file-input"),
    importFileInfo: required("import-file-info"),
    importFileName: required("import-file-name"),
    btnRemoveImport: required<HTMLButtonElement>("btn-remove-import"),
    importBtnCancel: required<HTMLButtonElement>("import-btn-cancel"),
    importBtnSubmit: required<HTMLButtonElement>("import-btn-submit"),
    importModalBtnClose: required<HTMLButtonElement>("import-modal-btn-close"),

    // Notifications and confirmation
    toastContainer: required("toast-container"),
    confirmModal: required("confirm-modal"),
    confirmTitle: required("confirm-title"),
    confirmDesc: required("confirm-desc"),
    confirmBtnCancel: required<HTMLButtonElement>("confirm-btn-cancel"),
    confirmBtnSubmit: required<HTMLButtonElement>("confirm-btn-submit"),
  };
}

export type PageElements = ReturnType<typeof lookUp>;

/** The table; set by buildPageElements, which start-up calls once. */
export let els: PageElements;

export function buildPageElements(): PageElements {
  els = lookUp();
  return els;
}
