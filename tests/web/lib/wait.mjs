// Waiting on a page as a person does: looking again until it shows what is
// wanted, or saying what it showed last.
import assert from 'node:assert/strict';

// Polls until `read()` gives what `ok` accepts; a failure shows the last value.
export async function until(read, ok, what = 'condition', timeout = 5000) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await read();
      if (ok(last)) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > deadline) {
      assert.fail(
        `timed out waiting for ${what}; last: ${last instanceof Error ? last.message : JSON.stringify(last)}`,
      );
    }
    await new Promise((r) => setTimeout(r, 20));
  }
}
