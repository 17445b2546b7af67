// Exercises the bridge from the page and reports one "key=value" line per finding.
const lines = [];
const note = (key, value) => lines.push(`${key}=${String(value).replace(/\n/g, '\\n')}`);
const outcome = async (promise) => {
  try {
    return `resolved:${await promise}`;
  } catch (error) {
    return `rejected:${error instanceof Error}:${error.message}`;
  }
};

const app = window.host?.main?.App;
note('secure', window.isSecureContext && typeof crypto.subtle?.importKey === 'function');
note('app-keys', Object.keys(app ?? {}).join(','));
note('startup', typeof app?.startup);
note('shutdown', typeof app?.shutdown);
note('host-keys', Object.keys(window.host ?? {}).sort().join(','));
note('save', await outcome(app.SaveFile('probe.csv', 'title,type\n"a","b"\n')));
note('three-args', await outcome(app.SaveFile('a', 'b', 'c')));
note('number-arg', await outcome(app.SaveFile('a', 5)));
note('open-returns', typeof window.shell.openURL('javascript:alert(1)'));
window.shell.openURL('https://example.com/path?q=1#top');
note('done', 'yes');
window.host.tests.Probe.Report(lines.join('\n'));

// The page stays on its origin: a new window and a navigation elsewhere are both ignored, so
// the page is still here to report where it is.
window.open('https://example.com/', '_blank');
location.assign('https://example.invalid/');
setTimeout(() => window.host.tests.Probe.Report(`stayed=${location.href}`), 2000);
