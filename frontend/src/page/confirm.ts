import { els } from "./elements";

const PLAIN_SUBMIT = "btn btn-primary flex-1";
const DANGER_SUBMIT = "btn btn-primary btn-danger-action flex-1";

/** Answers the open question with "no" without touching the dialog. */
let withdrawOpenQuestion: (() => void) | null = null;

/**
 * Asks a yes/no question in the confirmation dialog; resolves true on the
 * submit button, false on cancel, and never rejects.
 *
 * A question asked while another is open takes the dialog over, and the earlier
 * one is answered false, so one press never answers two questions and no caller
 * is left waiting forever.
 */
export function confirmDialog(title: string, text: string, label = "Confirmar"): Promise<boolean> {
  withdrawOpenQuestion?.();
  const { confirmModal, confirmTitle, confirmDesc, confirmBtnSubmit, confirmBtnCancel } = els;
  return new Promise<boolean>((resolve) => {
    confirmTitle.textContent = title;
    confirmDesc.textContent = text;
    confirmBtnSubmit.textContent = label;
    confirmBtnSubmit.className = label.toLowerCase() === "delete" ? DANGER_SUBMIT : PLAIN_SUBMIT;
    confirmModal.classList.add("active");

    const settle = (answer: boolean): void => {
      confirmBtnSubmit.removeEventListener("click", onSubmit);
      confirmBtnCancel.removeEventListener("click", onCancel);
      if (withdrawOpenQuestion === withdraw) withdrawOpenQuestion = null;
      resolve(answer);
    };
    const answer = (value: boolean): void => {
      confirmModal.classList.remove("active");
      settle(value);
    };
    const onSubmit = (): void => answer(true);
    const onCancel = (): void => answer(false);
    const withdraw = (): void => settle(false);

    withdrawOpenQuestion = withdraw;
    confirmBtnSubmit.addEventListener("click", onSubmit);
    confirmBtnCancel.addEventListener("click", onCancel);
  });
}
