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

// A call sent the way the runtime sends one, past the bridge object.
const rawCall = (call, args) =>
  new Promise((resolve, reject) => {
    const id = `raw:${call}`;
    const listen = (event) => {
      const reply = event.data;
      if (reply?.divivBridge !== 'reply' || reply.id !== id) return;
      window.removeEventListener('message', listen);
      if ('error' in reply) reject(new Error(reply.error));
      else resolve(reply.value);
    };
    window.addEventListener('message', listen);
    window.postMessage({ divivBridge: 'call', id, call, args }, '/');
  });
const report = (text) => window.host.tests.Probe.Report(text);

// The findings of a normal run.
async function checks() {
  note('secure', window.isSecureContext && typeof crypto.subtle?.importKey === 'function');
  note('app-keys', Object.keys(app ?? {}).join(','));
  note('startup', typeof app?.startup);
  note('shutdown', typeof app?.shutdown);
  note('host-keys', Object.keys(window.host ?? {}).sort().join(','));
  note('save', await outcome(app.SaveFile('probe.csv', 'title,type\n"a","b"\n')));
  note('three-args', await outcome(app.SaveFile('a', 'b', 'c')));
  note('number-arg', await outcome(app.SaveFile('a', 5)));
  note('page-handler', typeof window.webkit?.messageHandlers?.diviv);
  // The engine's text form of this name would end at its lone surrogate, at a bound name.
  note('surrogate-call', await outcome(rawCall('main.App.SaveFile\ud800junk', ['a.csv', 'x'])));
  note('open-returns', typeof window.shell.openURL('javascript:alert(1)'));
  // Refused, not handed on: a path that would read as a host (GLib cannot write it back) and a
  // host whose escape would become a delimiter.
  window.shell.openURL('x:/..//y');
  window.shell.openURL('https://trusted.example%40evil.example/');
  window.shell.openURL('https://example.com/path?q=1#top');
  note('done', 'yes');
  report(lines.join('\n'));

  // The page stays on its origin: a new window and a navigation elsewhere are both ignored, so
  // the page is still here to report where it is.
  window.open('https://example.com/', '_blank');
  location.assign('https://example.invalid/');
  setTimeout(() => report(`stayed=${location.href}`), 2000);
}

// Twenty saves at once, as a page calling in a loop would; each reports how it ended as soon
// as it ends. Once all have, one more save follows.
async function burst() {
  const calls = Array.from({ length: 20 }, (_, i) =>
    outcome(app.SaveFile(`burst-${i}.csv`, 'title\n')).then((how) => report(`burst=${how}`)),
  );
  await Promise.all(calls);
  report(`again=${await outcome(app.SaveFile('again.csv', 'title\n'))}`);
}

// A sandboxed frame of the page tries to save; the page reports what the frame tells it.
function framed() {
  window.addEventListener('message', (event) => {
    if (typeof event.data?.probeLine === 'string') report(event.data.probeLine);
  });
  const frame = document.createElement('iframe');
  frame.sandbox = 'allow-scripts';
  frame.src = '/frame.html';
  document.body.append(frame);
}

const mode = await window.host.tests.Probe.Mode();
if (mode === 'burst') await burst();
else if (mode === 'framed') framed();
else await checks();
